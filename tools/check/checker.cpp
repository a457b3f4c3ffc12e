#include "checker.h"

#include <deque>
#include <string_view>
#include <unordered_map>

#include "lexidor/byte_buffer.h" // OpenFailure
#include "lexidor/input_file.h"  // kFileBecameShorter
#include "lexidor/lines.h"       // core's own line cutter
#include "lexidor/platform.h"
#include "lexidor/translate.h"
#include "line_rules.h"
#include "messages.h"
#include "word_hashes.h"

namespace lexidor::check {

namespace {

// Gives the problems out in line order, those of the first reading merged with the duplicates as the second
// finds them.
class Giver {
public:
    Giver(const FirstPass& first, const ProblemSink& sink, CheckSummary& summary)
        : first_(first), sink_(sink), summary_(summary) {}

    // Gives every problem of the first reading that comes before the place (line, rank).
    void UpTo(std::size_t line, int rank) {
        const auto before = [&](std::size_t l, int r) { return l != line ? l < line : r < rank; };
        for (;;) {
            const bool note = note_ < first_.notes.size();
            const std::size_t noteLine = note ? first_.notes[note_].line + inRun_ : static_cast<std::size_t>(-1);
            if (late_ < first_.late.size()) {
                const Late& next = first_.late[late_];
                if (next.line < noteLine || (next.line == noteLine && next.rank < 0) || !note) {
                    if (!before(next.line, next.rank)) {
                        return;
                    }
                    Give(next.problem);
                    ++late_;
                    continue;
                }
            }
            if (!note || !before(noteLine, 0)) {
                return;
            }
            const Note& current = first_.notes[note_];
            for (std::size_t k = 0; k < current.Kinds(); ++k) {
                Give(ProblemOf(current, current.Kind(k), noteLine));
            }
            if (++inRun_ == current.count) {
                ++note_;
                inRun_ = 0;
            }
        }
    }
    void Give(const Problem& problem) {
        ++summary_.problems;
        ++summary_.byKind[static_cast<std::size_t>(problem.kind)];
        sink_(problem);
    }

private:
    // Fills the one problem given each time, whose message keeps its room: a fixed message costs no allocation.
    const Problem& ProblemOf(const Note& note, ProblemKind kind, std::size_t line) {
        problem_.line = line;
        problem_.kind = kind;
        if (kind == ProblemKind::LineEnd) {
            problem_.message = LoneCrMessage(note.detail == kLfCr);
        } else if (kind == ProblemKind::UndefinedByte) {
            problem_.message = UndefinedByteMessage(note.detail, note.value);
        } else if (kind == ProblemKind::Blanks) {
            problem_.message = BlanksMessage(first_.blankWords[note.value], first_.utf8);
        } else {
            problem_.message = FixedMessage(kind);
        }
        return problem_;
    }

    const FirstPass& first_;
    const ProblemSink& sink_;
    CheckSummary& summary_;
    std::size_t note_ = 0;
    std::uint32_t inRun_ = 0;
    std::size_t late_ = 0;
    Problem problem_;
};

// The second reading: the words of the lines whose hash was met twice, compared byte for byte in line order, so
// the first of equal words is the one kept. Throws TextChanged when the text is not the one first read.
void FindDuplicates(const TextReader& read, const FirstPass& first, const HashBits& twice, Giver& giver) {
    std::deque<std::string> words; // the words the map's keys view, never moved
    std::unordered_map<std::string_view, std::size_t> firstLine;
    WordHashes::Reader lineHashes(first.hashes);
    std::size_t index = 0;
    bool changed = false;
    Problem problem{0, ProblemKind::Duplicate, {}};
    read([&](std::string_view text) {
        CutLines(text.data(), text.size(), false, [&](std::size_t offset, std::size_t length) {
            if (index >= first.lines || changed) {
                return;
            }
            const std::size_t i = index++;
            const std::uint64_t hash = lineHashes.Next();
            if (hash == 0 || !twice.Test(hash)) {
                return;
            }
            const std::string_view word = EntryWord(text.substr(offset, length));
            if (word.empty() || WordHash(word) != hash) {
                changed = true;
                return;
            }
            if (const auto found = firstLine.find(word); found != firstLine.end()) {
                giver.UpTo(i + 1, kDuplicateRank);
                problem.line = i + 1;
                problem.message = DuplicateMessage(word, first.utf8, found->second + 1);
                giver.Give(problem);
            } else {
                firstLine.emplace(words.emplace_back(word), i);
            }
        });
    });
    if (changed || index < first.lines) {
        throw TextChanged(Tr("the text changed while it was checked"));
    }
}

} // namespace

CheckSummary CheckText(const TextReader& read, std::uint64_t fileSize, const ProblemSink& sink) {
    FirstPass first;
    read([&](std::string_view text) { first.Read(text); });
    first.Finish(fileSize);
    CheckSummary summary;
    summary.lines = first.lines;
    summary.utf8 = first.utf8;
    Giver giver(first, sink, summary);
    if (first.words > 1) {
        HashBits twice(first.words);
        if (MaySharePairs(first.hashes, twice)) {
            FindDuplicates(read, first, twice, giver);
        }
    }
    giver.UpTo(static_cast<std::size_t>(-1), kDuplicateRank + 1);
    return summary;
}

CheckSummary CheckFile(const std::filesystem::path& path, const ProblemSink& sink, std::size_t bufferSize) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec); // the text's size when unknown
    try {
        return CheckText(
            [&](const std::function<void(std::string_view)>& stretch) {
                LineStream stream(path, bufferSize);
                std::string_view text;
                std::size_t firstLine = 0;
                while (stream.NextText(text, firstLine)) {
                    stretch(text);
                }
            },
            ec ? 0 : size, sink);
    } catch (const TextChanged&) {
        // Cut short between the two readings: said as every reader says it.
        if (const std::uint64_t now = std::filesystem::file_size(path, ec); !ec && now < size) {
            throw OpenFailure(path, Tr(kFileBecameShorter));
        }
        throw OpenFailure(path, Tr("The file changed while it was read"));
    }
}

CheckSummary CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize, const ProblemSink& sink) {
    return CheckText([&](const std::function<void(std::string_view)>& stretch) { stretch(dictionary.Text()); },
                     fileSize, sink);
}

CheckResult CheckDictionary(const Dictionary& dictionary, std::uint64_t fileSize) {
    CheckResult result;
    const CheckSummary summary =
        CheckDictionary(dictionary, fileSize, [&](const Problem& problem) { result.problems.push_back(problem); });
    result.lines = summary.lines;
    result.utf8 = summary.utf8;
    return result;
}

} // namespace lexidor::check
