// libFuzzer target for the import's readers of untrusted bytes (StarDict and dictd). The first byte chooses the
// reader; the rest is its input. Each reader either returns or throws its documented error; a meaning never holds a
// line break, NUL or doubled blank, and a headword free of "¤" and line breaks stays free of them in Windows-1250.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dictd/dictd.h"
#include "importer.h"
#include "shared/cp1250_writer.h"
#include "shared/dict_data.h"
#include "shared/flatten.h"
#include "stardict/stardict.h"

using namespace lexidor::import;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

constexpr unsigned kReaders = 8;

void CheckMeaning(std::string_view meaning) {
    Check(meaning.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    Check(meaning.find("  ") == std::string_view::npos);
    Check(meaning.empty() || (meaning.front() != ' ' && meaning.back() != ' '));
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// libFuzzer's own mutations, and, when large inputs are allowed, now and then a few bytes of the input repeated to
// the largest size: a reader whose time grows with the square of its input ("<a" again and again) shows only on
// large inputs made of one small pattern, which byte-wise mutations of a large input seldom make.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int state) {
    std::minstd_rand random(state);
    if (maxSize < (std::size_t{1} << 16) || size < 3 || random() % 8 != 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    // The bytes before the pattern stay (the reader's choice, a type sequence, an index); the pattern follows them.
    const std::size_t start = 1 + random() % (size - 2);
    const std::size_t length = 1 + random() % std::min<std::size_t>(8, size - start);
    const std::size_t end = maxSize / 2 + random() % (maxSize / 2);
    for (std::size_t i = start + length; i < end; ++i) {
        data[i] = data[i - length];
    }
    return std::max(end, start + length);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned char choice = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (choice % kReaders) {
        case 0:
            ParseIfo(input, "f.ifo");
            break;
        case 1:
            ParseIdx(input, choice & 0x80 ? 64 : 32, "f.idx");
            break;
        case 2: {
            // Compressed data, read whole as a stream and a range at a time: where both succeed they agree.
            // Bombs past a few megabytes are left alone: what they would show is only the fuzzer's memory limit.
            const auto once = MakeDictData(ByteSourceOf(input), true, "f.dz");
            std::string whole;
            try {
                if (once->Read(std::uint64_t{16} << 20, 1)) {
                    return 0;
                }
                whole = *once->Read(0, once->Size());
            } catch (const InputError&) {
                return 0;
            }
            const auto ranges = MakeDictData(ByteSourceOf(input), true, "f.dz");
            for (std::uint64_t offset = whole.size() / 3; offset < whole.size(); offset += 1 + whole.size() / 5) {
                const auto length = std::min<std::uint64_t>(whole.size() - offset, 1 + offset % 97);
                const auto bytes = ranges->Read(offset, length);
                Check(bytes && *bytes == std::string_view(whole).substr(offset, length));
            }
            Check(!ranges->Read(whole.size(), 1));
            break;
        }
        case 3: {
            // "<sametypesequence>|<article>"
            const auto bar = input.find('|');
            const auto sequence = bar == std::string_view::npos ? std::string_view() : input.substr(0, bar);
            const auto article = bar == std::string_view::npos ? input : input.substr(bar + 1);
            for (char c : sequence) {
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
                    return 0;
                }
            }
            const auto fields = SplitFields(article, sequence);
            std::vector<std::string> texts;
            for (const auto& f : fields) {
                Check(f.data.data() >= article.data() &&
                      f.data.data() + f.data.size() <= article.data() + article.size());
                if (IsTextField(f.type)) {
                    texts.push_back(FlattenField(f.type, f.data));
                }
            }
            Cp1250Writer writer;
            CheckMeaning(writer.Meaning(texts, "w"));
            break;
        }
        case 4: {
            static constexpr char kTypes[] = {'m', 't', 'y', 'g', 'h', 'x'};
            Cp1250Writer writer;
            auto text = FlattenField(kTypes[(choice / kReaders) % 6], input);
            const auto before = text.size();
            const auto decoded = DecodeNumericReferences(text);
            Check(text.size() <= before && (decoded == 0) == (text.size() == before));
            CheckMeaning(writer.Meaning({text}, "w"));
            break;
        }
        case 5: {
            Cp1250Writer writer;
            std::string out;
            writer.AppendText(out, input, "w");
            if (input.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
                input.find("\xC2\xA4") == std::string_view::npos) {
                Check(out.find_first_of(std::string_view("\r\n\0\xA4", 4)) == std::string::npos);
            }
            break;
        }
        case 6: {
            // A whole dictd dictionary: "<index>|<dict>"; every entry of an accepted index is read back in order.
            const auto bar = input.find('|');
            const auto index = input.substr(0, bar);
            const auto dict = bar == std::string_view::npos ? std::string_view() : input.substr(bar + 1);
            DictdTextLines indexLines(index);
            DictdIndex walk(indexLines, "f.index");
            DictdEntry entry;
            std::size_t lines = 0;
            std::size_t lastLine = 0; // blank lines are passed over but counted
            while (walk.Next(entry)) {
                Check(entry.line > lastLine);
                lastLine = entry.line;
                ++lines;
                Check(entry.word.find_first_of("\t\n") == std::string_view::npos);
            }
            std::string out;
            const auto data = MakeDictData(ByteSourceOf(dict), false, "f.dict");
            const auto summary = ImportDictdData({"f.index", "f.dict"}, indexLines, *data, out);
            Check(summary.entries == lines);
            Check(summary.written + summary.joined + summary.metaEntries + summary.SkippedCount() +
                      summary.duplicates.count + summary.sameArticle.count + summary.sameArticleTwice.count ==
                  lines);
            const auto d = out.empty() ? std::string_view() : std::string_view(out);
            std::size_t written = 0;
            for (std::size_t pos = 0; pos < d.size(); ++written) {
                const auto end = d.find("\r\n", pos);
                Check(end != std::string_view::npos);
                const auto line = d.substr(pos, end - pos);
                const auto sep = line.find('\xA4');
                Check(sep != std::string_view::npos && sep > 0);
                Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
                CheckMeaning(line.substr(sep + 1));
                pos = end + 2;
            }
            Check(written == summary.written);
            break;
        }
        case 7: {
            // "<headword>|<article>": the cut pieces lie inside the article, the body at its end.
            const auto bar = input.find('|');
            const auto word = bar == std::string_view::npos ? std::string_view() : input.substr(0, bar);
            const auto article = bar == std::string_view::npos ? input : input.substr(bar + 1);
            const auto cut = SplitDictdArticle(article, word);
            Check(cut.body.data() + cut.body.size() == article.data() + article.size() || cut.body.empty());
            Check(cut.rest.empty() || (cut.rest.front() != ' ' && cut.rest.back() != ' '));
            Check(cut.headword.empty() || (cut.headword.front() != ' ' && cut.headword.back() != ' '));
            Check(cut.repeatsKey || (cut.headword.empty() && cut.body == article));
            std::uint64_t value = 0;
            if (DecodeDictdNumber(word, value)) {
                Check(!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                              "0123456789+/") == std::string_view::npos);
            }
            break;
        }
        }
    } catch (const InputError&) {
    } catch (const std::runtime_error&) {
        Check(choice % kReaders == 3); // only SplitFields reports a broken article this way
    }
    return 0;
}
