// libFuzzer target for the import's readers of untrusted bytes. The first byte chooses the reader; the rest is
// its input. Each reader either returns or throws its documented error; a meaning never holds a line break, NUL
// or doubled blank, and a headword free of "¤" and line breaks stays free of them in Windows-1250.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "flatten.h"
#include "importer.h"
#include "stardict.h"

using namespace lexidor::import;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void CheckMeaning(std::string_view meaning) {
    Check(meaning.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos);
    Check(meaning.find("  ") == std::string_view::npos);
    Check(meaning.empty() || (meaning.front() != ' ' && meaning.back() != ' '));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned char choice = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (choice % 6) {
        case 0:
            ParseIfo(input, "f.ifo");
            break;
        case 1:
            ParseIdx(input, choice & 0x80 ? 64 : 32, "f.idx");
            break;
        case 2:
            Gunzip(input, "f.dz");
            break;
        case 3: {
            // "<sametypesequence>|<article>"
            const auto bar = input.find('|');
            const auto sequence = bar == std::string_view::npos ? std::string_view() : input.substr(0, bar);
            const auto article = bar == std::string_view::npos ? input : input.substr(bar + 1);
            for (char c : sequence)
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                    return 0;
            const auto fields = SplitFields(article, sequence);
            std::vector<std::string> texts;
            for (const auto& f : fields) {
                Check(f.data.data() >= article.data() &&
                      f.data.data() + f.data.size() <= article.data() + article.size());
                if (IsTextField(f.type))
                    texts.push_back(FlattenField(f.type, f.data));
            }
            Cp1250Writer writer;
            CheckMeaning(writer.Meaning(texts, "w"));
            break;
        }
        case 4: {
            static constexpr char kTypes[] = {'m', 't', 'y', 'g', 'h', 'x'};
            Cp1250Writer writer;
            CheckMeaning(writer.Meaning({FlattenField(kTypes[(choice / 6) % 6], input)}, "w"));
            break;
        }
        case 5: {
            Cp1250Writer writer;
            std::string out;
            writer.AppendText(out, input, "w");
            if (input.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
                input.find("\xC2\xA4") == std::string_view::npos)
                Check(out.find_first_of(std::string_view("\r\n\0\xA4", 4)) == std::string::npos);
            break;
        }
        }
    } catch (const InputError&) {
    } catch (const std::runtime_error&) {
        Check(choice % 6 == 3); // only SplitFields reports a broken article this way
    }
    return 0;
}
