/*
 * Finds a StarDict dictionary's files and parses their bytes, already read and unpacked by the
 * caller. The description comes first: its idxoffsetbits is the width ParseIdx needs, and its
 * sametypesequence decides how SplitFields cuts an article. Each index entry gives the offset and
 * size of one article. The functions keep no state between calls. Faults of a file are thrown as
 * InputError with its name; SplitFields knows no file and throws a plain runtime_error.
 */
#include "stardict/stardict.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

#include "lexidor/platform.h"
#include "lexidor/text.h"
#include "lexidor/translate.h"
#include "shared/byte_order.h"

namespace lexidor::formats {
namespace fs = std::filesystem;

namespace {

std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

IfoInfo ParseIfo(std::string_view text, const fs::path& file) {
    // The mark has to go before the first line is compared, or the magic would not match.
    if (text.starts_with(kUtf8Bom)) {
        text.remove_prefix(kUtf8Bom.size());
    }

    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
        // CR, LF and CR LF each pass as one break. A blank line gives an empty view, which the key
        // loop skips for want of a '='.
        if (pos < text.size() && text[pos] == '\r') {
            ++pos;
        }
        if (pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    if (lines.empty() || TrimRight(lines[0]) != kIfoMagic) {
        throw InputError(file, Format(Tr("not a StarDict .ifo (the first line is not \"%s\")"), {kIfoMagic}));
    }

    IfoInfo info;
    // Zero is a valid count, so the number alone cannot tell "wordcount=0" from a missing line.
    bool haveWordcount = false;
    bool haveIdxfilesize = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Cut at the first '=', so a value may hold more of them: "bookname=a=b" -> "a=b". Only
        // the value's right end is trimmed; "version =2.4.2" has the unknown key "version " and is
        // ignored.
        const auto eq = lines[i].find('=');
        if (eq == std::string_view::npos) {
            continue;
        }
        const auto key = lines[i].substr(0, eq);
        const auto value = TrimRight(lines[i].substr(eq + 1));
        if (key == "version") {
            info.version = value;
        } else if (key == "bookname") {
            info.bookname = value;
        } else if (key == "wordcount" || key == "idxfilesize") {
            std::size_t number = 0;
            if (!ParseDecimal(value, number)) {
                throw InputError(file, Format(Tr("%s is not a number: %s"), {key, Quoted(value)}));
            }
            (key == "wordcount" ? info.wordcount : info.idxfilesize) = number;
            (key == "wordcount" ? haveWordcount : haveIdxfilesize) = true;
        } else if (key == "idxoffsetbits") {
            if (value != "32" && value != "64") {
                throw InputError(file, Format(Tr("idxoffsetbits must be 32 or 64, not %s"), {Quoted(value)}));
            }
            info.idxoffsetbits = value == "64" ? 64 : 32;
        } else if (key == "sametypesequence") {
            // An empty value says no more than a missing line: every field carries its own type.
            if (!std::all_of(value.begin(), value.end(), [](char c) { return IsLower(c) || IsUpper(c); })) {
                throw InputError(
                    file, Format(Tr("sametypesequence holds a character that is no field type: %s"), {Quoted(value)}));
            }
            info.sametypesequence = value;
        }
    }
    // Checked after the loop, since keys may come in any order. "version=" with nothing after it
    // counts as missing, and of repeated lines the last one holds.
    if (info.version.empty()) {
        throw InputError(file, Tr("no version line"));
    }
    if (info.version != "2.4.2" && info.version != "3.0.0") {
        throw InputError(file, Format(Tr("unsupported version %s (2.4.2 and 3.0.0 are read)"), {Quoted(info.version)}));
    }
    if (!haveWordcount) {
        throw InputError(file, Tr("no wordcount line"));
    }
    if (!haveIdxfilesize) {
        throw InputError(file, Tr("no idxfilesize line"));
    }
    return info;
}

std::vector<IdxEntry> ParseIdx(std::string_view data, int offsetBits, const fs::path& file) {
    // Bytes after the word's NUL: an offset of 8 or 4, then a size that takes 4 at either width.
    const std::size_t numbers = offsetBits == 64 ? 12 : 8;
    std::vector<IdxEntry> entries;
    std::size_t pos = 0;
    while (pos < data.size()) {
        const auto nul = data.find('\0', pos);
        // The npos test must stand first: only with a NUL found is nul + 1 at most data.size(), so
        // that the subtraction cannot wrap.
        if (nul == std::string_view::npos || data.size() - (nul + 1) < numbers) {
            throw InputError(file, Format(Tr("truncated entry %s at byte %s (the file ends inside it)"),
                                          {std::to_string(entries.size() + 1), std::to_string(pos)}));
        }
        IdxEntry entry;
        entry.word = data.substr(pos, nul - pos);
        const auto rest = data.substr(nul + 1);
        entry.offset = ReadBig(rest.substr(0, numbers - 4));
        entry.size = static_cast<std::uint32_t>(ReadBig(rest.substr(numbers - 4, 4)));
        entries.push_back(std::move(entry));
        // With 32-bit offsets "ab" takes 2 + 1 + 8 bytes, so the next entry starts at 11. Data
        // that ends exactly here ends the loop; a single byte more is a truncated entry.
        pos = nul + 1 + numbers;
    }
    return entries;
}

// Both lambdas cut from the front of article and leave it at the next field, so they must be
// called in field order. The fields are views into the caller's bytes, which have to outlive them.
std::vector<Field> SplitFields(std::string_view article, std::string_view sametypesequence) {
    std::vector<Field> fields;
    auto sized = [&](char type, bool last) {
        // The last field of a sequence has no size before it: it takes all that is left.
        if (last) {
            return Field{type, std::exchange(article, {})};
        }
        if (article.size() < 4) {
            throw std::runtime_error(Format(Tr("field '%s' is cut off before its size"), {std::string(1, type)}));
        }
        const auto size = ReadBig(article.substr(0, 4));
        // Compared with what follows the size, not by adding 4 to a number read from the data; the
        // check above keeps the subtraction from wrapping.
        if (size > article.size() - 4) {
            throw std::runtime_error(Format(Tr("field '%s' is longer than its article"), {std::string(1, type)}));
        }
        Field field{type, article.substr(4, size)};
        article.remove_prefix(4 + size);
        return field;
    };
    auto terminated = [&](char type, bool last) {
        const auto nul = article.find('\0');
        // A missing NUL is accepted only in a last field, which then runs to the end. When there
        // is one, even the last field stops at it: "meaning\0" -> "meaning".
        if (nul == std::string_view::npos) {
            if (!last) {
                throw std::runtime_error(Format(Tr("field '%s' has no end"), {std::string(1, type)}));
            }
            return Field{type, std::exchange(article, {})};
        }
        Field field{type, article.substr(0, nul)};
        article.remove_prefix(nul + 1);
        return field;
    };

    if (!sametypesequence.empty()) {
        // With "tm", the article "ipa\0" gives t "ipa" and an empty m, while an empty article
        // fails at t, which needs its NUL.
        for (std::size_t i = 0; i < sametypesequence.size(); ++i) {
            const char type = sametypesequence[i];
            const bool last = i + 1 == sametypesequence.size();
            fields.push_back(IsUpper(type) ? sized(type, last) : terminated(type, last));
        }
        return fields;
    }
    while (!article.empty()) {
        const char type = article.front();
        article.remove_prefix(1);
        // How many fields follow is unknown here, so any lower-case one may be the last and lack
        // its NUL: "mtext" -> m "text". An upper-case one carries its size even at the end.
        if (IsLower(type)) {
            fields.push_back(terminated(type, true));
        } else if (IsUpper(type)) {
            fields.push_back(sized(type, false));
        } else {
            throw std::runtime_error(Format(Tr("a field starts with byte %s, which is no field type"),
                                            {std::to_string(static_cast<unsigned char>(type))}));
        }
    }
    return fields;
}

StarDictPaths FindFiles(const fs::path& ifo) {
    const auto name = PathToUtf8(ifo);
    if (!name.ends_with(".ifo")) {
        throw InputError(ifo, Tr("the dictionary is named by its .ifo file"));
    }
    CheckReadable(ifo);
    const auto base = name.substr(0, name.size() - 4);
    // The plain file wins when both exist. With the error code, a failed look counts as no file
    // instead of throwing a filesystem error.
    auto pick = [&](const char* plain, const char* compressed) {
        std::error_code ec;
        for (const char* suffix : {plain, compressed}) {
            const auto candidate = PathFromUtf8(base + suffix);
            if (fs::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
        throw InputError(ifo, Format(Tr("no %s or %s file beside it"), {plain, compressed}));
    };
    StarDictPaths files;
    files.ifo = ifo;
    files.idx = pick(".idx", ".idx.gz");
    files.dict = pick(".dict", ".dict.dz");
    std::error_code ec;
    const auto syn = PathFromUtf8(base + ".syn");
    // Synonyms are optional: without the file the path stays empty and nothing is thrown.
    if (fs::is_regular_file(syn, ec)) {
        files.syn = syn;
    }
    return files;
}

} // namespace lexidor::formats
