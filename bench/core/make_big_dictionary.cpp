// Writes a large dictionary for the benchmarks: about a million Windows-1250 CR LF lines of about 66 bytes,
// made from the entries of a small dictionary (the bundled one), or from random Czech-looking words when none is
// given. The same arguments always give the same file.
//
// make_big_dictionary OUT [SOURCE] [LINES] [BYTES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One source line taken apart: word holds the bytes before the first 0xA4, pieces the rest. Both
// functions that build entries push at least one piece, possibly an empty one, and main relies on
// that when it takes an index modulo pieces.size().
struct Entry {
    std::string word;
    std::vector<std::string> pieces; // the meaning cut at "; "
};

// A file that cannot be opened reads as empty text and gives no entries, which main answers with
// random ones. CR and LF each end a line here, so CR LF yields an extra empty line, dropped below
// for having no separator.
std::vector<Entry> ReadEntries(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string_view line(text.data() + start, end - start);
        const std::size_t separator = line.find('\xA4');
        if (separator != std::string_view::npos && separator > 0) {
            Entry entry{std::string(line.substr(0, separator)), {}};
            std::string_view meaning = line.substr(separator + 1);
            // "x; y" gives "x" from the loop and "y" from the remainder after it; an empty meaning
            // still gives one empty piece.
            for (std::size_t cut; (cut = meaning.find("; ")) != std::string_view::npos;
                 meaning.remove_prefix(cut + 2)) {
                entry.pieces.emplace_back(meaning.substr(0, cut));
            }
            entry.pieces.emplace_back(meaning);
            entries.push_back(std::move(entry));
        }
        start = end + 1;
    }
    return entries;
}

// Draws from the caller's generator by reference, so main's later picks continue the same random
// sequence.
std::vector<Entry> RandomEntries(std::mt19937& random) {
    // a..z and the Czech accented small letters, Windows-1250
    const std::string letters =
        "abcdefghijklmnopqrstuvwxyz\xE1\xE8\xEF\xE9\xEC\xED\xF2\xF3\xF8\x9A\x9D\xFA\xF9\xFD\x9E";
    auto word = [&](int shortest, int longest) {
        std::string w(std::uniform_int_distribution<int>(shortest, longest)(random), ' ');
        for (char& c : w) {
            c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
        }
        return w;
    };
    std::vector<Entry> entries(2000);
    for (Entry& entry : entries) {
        entry.word = word(3, 12);
        for (int p = std::uniform_int_distribution<int>(1, 3)(random); p > 0; --p) {
            std::string piece = word(2, 9);
            for (int w = std::uniform_int_distribution<int>(0, 4)(random); w > 0; --w) {
                piece += ' ' + word(1, 9);
            }
            entry.pieces.push_back(piece);
        }
    }
    return entries;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_big_dictionary OUT [SOURCE] [LINES] [BYTES]\n");
        return 2;
    }
    const std::size_t lines = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1000000;
    const std::size_t bytes = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 66000000;
    std::mt19937 random(20261214);
    std::vector<Entry> entries = argc > 2 ? ReadEntries(argv[2]) : std::vector<Entry>{};
    if (entries.empty()) {
        entries = RandomEntries(random);
    }
    // The three empty strings among the eleven leave about 3 words in 11 without a suffix.
    const char* suffixes[] = {"", "", "", "ismus", "ista", "ita", "ace", "ick\xFD", "n\xED", "ov\xFD", "ologie"};

    std::string out;
    out.reserve(bytes + bytes / 8);
    std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
    std::uniform_int_distribution<std::size_t> pickSuffix(0, std::size(suffixes) - 1);
    for (std::size_t i = 0; i < lines; ++i) {
        const Entry& entry = entries[pick(random)];
        std::string line = entry.word + suffixes[pickSuffix(random)] + '\xA4';
        // Aim each line at what is left of the byte budget, so the file ends near BYTES.
        const std::size_t left = bytes > out.size() ? bytes - out.size() : 0;
        // With the defaults the first line aims at 66000000 / 1000000 = 66 bytes and draws a
        // length from 33 to 99. A line that overshoots lowers the aim of those after it.
        const std::size_t aim = left / (lines - i);
        const std::size_t want = std::uniform_int_distribution<std::size_t>(aim / 2, aim + aim / 2)(random);
        // The + 2 counts the CR LF. The p == 0 test gives even a tiny target one piece, the
        // entry's own first; further pieces come from random entries, at p modulo their piece
        // count.
        for (std::size_t p = 0; line.size() + 2 < want || p == 0; ++p) {
            const Entry& other = p == 0 ? entry : entries[pick(random)];
            const std::string& piece = other.pieces[p % other.pieces.size()];
            if (p > 0) {
                line += "; ";
            }
            line += piece;
        }
        // Cuts only if at least six bytes stay after the separator, so a long word may push its
        // line past the target. With the separator at 10 and want 40, the line shrinks to 38 bytes
        // plus CR LF.
        if (line.size() + 2 > want && line.find('\xA4') + 8 < want) {
            line.resize(want - 2);
            // A cut can fall inside or just after a "; ", which would leave a dangling separator
            // at the line's end.
            while (!line.empty() && (line.back() == ' ' || line.back() == ';')) {
                line.pop_back();
            }
        }
        out += line;
        out += "\r\n";
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    // fclose is part of the test because buffered bytes may reach the disk only then, so a full
    // disk can show up this late.
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::printf("%s: %zu lines, %zu bytes\n", argv[1], lines, out.size());
    return 0;
}
