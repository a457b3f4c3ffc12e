#include "input_look.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "i18n.h"
#include "lexidor/input_file.h"
#include "lexidor/lines.h"

namespace lexidor::exporter {

namespace {

// The first bytes of the compressed forms a dictionary may come in.
struct Magic {
    std::string_view bytes;
    const char* name;
};
constexpr Magic kCompressed[] = {
    {"\x1F\x8B", "gzip"},
    {"BZh", "bzip2"},
    {"\xFD"
     "7zXZ",
     "xz"},
    {"\x28\xB5\x2F\xFD", "zstd"},
    {"PK\x03\x04", "zip"},
};

// How the head of the file (its first few kilobytes) shows that it is no text: "" when it is text.
std::string RefusalOf(std::string_view head) {
    for (const Magic& magic : kCompressed) {
        if (head.starts_with(magic.bytes)) {
            return tools::Format(_("is compressed (%s), not a dictionary's text: uncompress it first"), {magic.name});
        }
    }
    // UTF-16 by its byte-order mark, or by the zero byte beside every ASCII letter: in every other byte, and
    // hardly in the others (binary data has them everywhere).
    std::array<std::size_t, 2> zeros{};
    std::size_t controls = 0;
    for (std::size_t i = 0; i < head.size(); ++i) {
        const auto byte = static_cast<unsigned char>(head[i]);
        zeros[i % 2] += byte == 0 ? 1 : 0;
        // Text holds no control bytes but tab, the line breaks and form feed.
        controls += byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' ? 1 : 0;
    }
    const bool bom = head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF");
    const std::size_t half = head.size() / 2;
    const std::size_t many = std::max(zeros[0], zeros[1]), few = std::min(zeros[0], zeros[1]);
    if (bom || (head.size() >= 8 && many * 4 >= half && few * 16 < half)) {
        return _("is UTF-16 text, not Windows-1250: save it as Windows-1250 first");
    }
    // A stray NUL or two is a text cut short, told as a warning; many control bytes are no text at all.
    if (controls >= 4 && controls * 16 >= head.size()) {
        return _("is not text (it holds many control bytes): name the lexidor.dat itself");
    }
    return "";
}

} // namespace

InputLook LookAtInput(const std::filesystem::path& dat) {
    constexpr std::size_t kHead = 4096;
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    InputFile input(dat);
    const auto buffer = std::make_unique<char[]>(kChunk);
    InputLook look;
    std::size_t lineEnds = 0; // before the NUL
    std::uint64_t offset = 0; // of buffer[0] in the file
    std::size_t kept = 0;     // bytes held over from the last chunk (a CR whose LF may come next)
    bool first = true;
    for (;;) {
        std::size_t size = kept;
        for (std::size_t got; size < kChunk && (got = input.Read(buffer.get() + size, kChunk - size)) != 0;) {
            size += got;
        }
        if (first) {
            look.refusal = RefusalOf({buffer.get(), std::min(size, kHead)});
            if (!look.refusal.empty()) {
                return look;
            }
            first = false;
        }
        const bool last = size < kChunk;
        // A chunk that ends in a CR is cut before it, so that a CR LF is never counted as two line ends.
        const std::size_t whole = !last && size > 0 && buffer[size - 1] == '\r' ? size - 1 : size;
        std::size_t nul = whole;
        lineEnds += CountLineEnds(buffer.get(), whole, &nul);
        if (nul < whole) {
            look.nul = NulCut{lineEnds + 1, input.SizeAtOpen() - (offset + nul) - 1};
            return look;
        }
        if (last) {
            return look;
        }
        kept = size - whole;
        std::copy(buffer.get() + whole, buffer.get() + size, buffer.get());
        offset += whole;
    }
}

} // namespace lexidor::exporter
