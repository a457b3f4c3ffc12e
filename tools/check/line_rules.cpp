#include "line_rules.h"

#include <algorithm>
#include <limits>

#include "lexidor/cp1250.h"
#include "lexidor/lines.h" // core's own line cutter: each stretch is cut here, to tell each line's break
#include "lexidor/text.h"
#include "messages.h"

namespace lexidor::check {

namespace {

// The break that ends the line whose bytes end at offset end, by the line cutter's rules.
LineEnd LineEndAt(std::string_view text, std::size_t end) noexcept {
    if (end >= text.size()) {
        return LineEnd::None;
    }
    if (text[end] == '\r') {
        return end + 1 < text.size() && text[end + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
    }
    return LineEnd::Lf;
}

const char* LineEndName(LineEnd end) noexcept {
    return end == LineEnd::CrLf ? "CR LF" : end == LineEnd::Lf ? "LF" : "CR";
}

} // namespace

void FirstPass::Read(std::string_view text) {
    // The first character of more than one byte, while the text may still be UTF-8: its line is the one whose
    // bytes reach past it. A stretch ends after a line break, which no UTF-8 sequence holds, so the stretches are
    // scanned each on its own.
    std::size_t utf8At = utf8_.Add(text);
    if (utf8At != Utf8Watch::npos) {
        utf8Message_ = Utf8Message(utf8_.FirstCharacter());
    }
    // The undefined bytes are looked for from one line's end to the next hit, so every byte is scanned once.
    std::size_t hit = NextUndefinedCp1250Byte(text, 0);
    CutLines(text.data(), text.size(), false, [&](std::size_t offset, std::size_t length) {
        const std::size_t line = ++lineCount_;
        const std::size_t endAt = offset + length;
        if (utf8At != Utf8Watch::npos && endAt > utf8At) {
            utf8Line_ = line;
            utf8At = Utf8Watch::npos;
        }
        // The lines and their breaks tile the text and no break byte is undefined, so a hit before this line's
        // end lies in it.
        if (hit < endAt) {
            Add(Note::Of(line, ProblemKind::UndefinedByte, hit - offset + 1, static_cast<unsigned char>(text[hit])));
            hit = NextUndefinedCp1250Byte(text, endAt);
        }
        Line(line, text.substr(offset, length), LineEndAt(text, endAt));
    });
    if (utf8At != Utf8Watch::npos) {
        utf8Line_ = lineCount_ + 1;
    }
    textSize_ += text.size();
}

void FirstPass::Finish(std::uint64_t fileSize) {
    const std::size_t allLines = lineCount_;
    notes.resize(kept_.notes);
    if (!notes.empty()) {
        notes.back().count = kept_.lastCount;
    }
    lines = kept_.lines;
    ends_ = kept_.ends;
    utf8 = utf8_.LooksUtf8();
    if (utf8) {
        // In UTF-8 these bytes are parts of characters; in Windows-1250 they are none.
        std::erase_if(notes, [](const Note& note) { return note.Kind(0) == ProblemKind::UndefinedByte; });
        late.push_back({utf8Line_, -1, {utf8Line_, ProblemKind::Utf8, std::move(utf8Message_)}});
    }
    if (ends_.crLf.count > 0 && ends_.lf.count > 0) {
        // The kind fewer lines end in is the slip (the first line's kind when as many end in each), and its
        // first line the one to mend.
        const bool lfOdd = ends_.lf.count < ends_.crLf.count ||
                           (ends_.lf.count == ends_.crLf.count && ends_.crLf.first < ends_.lf.first);
        const Ends::Kind& odd = lfOdd ? ends_.lf : ends_.crLf;
        const Ends::Kind& usual = lfOdd ? ends_.crLf : ends_.lf;
        late.push_back(
            {odd.first,
             1,
             {odd.first, ProblemKind::LineEnd,
              MixedLineEndsMessage(LineEndName(lfOdd ? LineEnd::Lf : LineEnd::CrLf), odd.count,
                                   LineEndName(lfOdd ? LineEnd::CrLf : LineEnd::Lf), usual.count, usual.first)}});
    }
    if (fileSize > textSize_) {
        // Every line but an unended last one ended in a break; the NUL lies on the line after them, or cuts
        // the unended one short, whose missing "¤" or meaning is then the NUL's doing and not told twice.
        const bool cut = allLines > 0 && !lastEnded_;
        const std::size_t line = allLines - (cut ? 1 : 0) + 1;
        if (cut) {
            DropFromLastLine(line, ProblemKind::NoSeparator);
            DropFromLastLine(line, ProblemKind::EmptyMeaning);
        }
        late.push_back({line, 2, {line, ProblemKind::Nul, NulMessage(fileSize - textSize_ - 1)}});
    }
    if (lines == 0 && fileSize <= textSize_) {
        // A window on it lists nothing: no slip of a line, but surely not the dictionary meant.
        late.push_back({1, 0, {1, ProblemKind::EmptyFile, EmptyFileMessage(textSize_ == 0)}});
    }
    std::stable_sort(late.begin(), late.end(),
                     [](const Late& a, const Late& b) { return a.line != b.line ? a.line < b.line : a.rank < b.rank; });
}

void FirstPass::Line(std::size_t line, std::string_view bytes, LineEnd end) {
    lastEnded_ = end != LineEnd::None;
    // The line's problems of fixed message, in the order they are told.
    Note fixed{line, 0, 1, 0, 0};
    auto add = [&](ProblemKind kind) { fixed.Add(kind); };
    bool told = false; // the empty line an LF CR makes is reported once, as that
    if (end == LineEnd::Cr) {
        told = bytes.empty() && previousEnd_ == LineEnd::Lf;
        add(ProblemKind::LineEnd);
        fixed.detail = told ? kLfCr : kLoneCr;
    } else if (end != LineEnd::None) {
        Ends::Kind& kind = end == LineEnd::CrLf ? ends_.crLf : ends_.lf;
        if (kind.count++ == 0) {
            kind.first = line;
        }
    }
    previousEnd_ = end;

    if (bytes.empty()) {
        if (!told) {
            add(ProblemKind::EmptyLine);
        }
        Add(fixed);
        hashes.Add(0);
        return; // kept only if a line follows
    }
    const char* at = SeparatorIn(bytes.data(), bytes.data() + bytes.size());
    if (at == nullptr) {
        add(ProblemKind::NoSeparator);
        Add(fixed);
        hashes.Add(0);
        Keep();
        return;
    }
    const auto separator = static_cast<std::size_t>(at - bytes.data());
    const std::string_view word = bytes.substr(0, separator);
    if (word.empty()) {
        add(ProblemKind::EmptyWord);
        hashes.Add(0);
    } else {
        hashes.Add(WordHash(word));
        ++words;
    }
    if (separator + 1 == bytes.size()) {
        add(ProblemKind::EmptyMeaning);
    }
    Add(fixed);
    if (!word.empty() && (IsBlank(word.front()) || IsBlank(word.back()))) {
        blankWords.emplace_back(word);
        Add(Note::Of(line, ProblemKind::Blanks, blankWords.size() - 1));
    }
    Keep();
}

void FirstPass::Add(const Note& note) {
    if (note.Kinds() == 0) {
        return;
    }
    if (!notes.empty()) {
        Note& last = notes.back();
        const bool fixed = note.Kind(0) != ProblemKind::UndefinedByte && note.Kind(0) != ProblemKind::Blanks;
        Note next = last;
        next.line = note.line;
        next.count = note.count;
        if (fixed && next == note && last.line + last.count == note.line &&
            last.count < std::numeric_limits<std::uint32_t>::max()) {
            ++last.count;
            return;
        }
    }
    notes.push_back(note);
}

void FirstPass::DropFromLastLine(std::size_t line, ProblemKind kind) {
    for (std::size_t i = notes.size(); i-- > 0 && notes[i].line + notes[i].count > line;) {
        Note& note = notes[i];
        std::size_t k = 0;
        while (k < note.Kinds() && note.Kind(k) != kind) {
            ++k;
        }
        if (k == note.Kinds()) {
            continue;
        }
        if (note.count > 1) { // the line is the last of a run: it leaves the run first
            --note.count;
            Note alone = note;
            alone.line = line;
            alone.count = 1;
            notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(i) + 1, alone);
            DropFromLastLine(line, kind);
            return;
        }
        note.Drop(k);
        if (note.Kinds() == 0) {
            notes.erase(notes.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

} // namespace lexidor::check
