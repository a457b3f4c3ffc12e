// A StarDict dictionary named by its .ifo -> its entries in the .idx's order, each its headword and its article's
// fields, after the .idx has been checked against the .ifo.
//   "x.ifo" (wordcount=2, sametypesequence=m) -> {1, "abúzus", {m "nadměrné užívání"}}, {2, "acid", {m "kyselina"}}
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "shared/dict_data.h"
#include "stardict/stardict.h"

namespace lexidor::formats {

// An entry, valid until the reader gives the next one.
struct StarDictEntry {
    std::size_t number = 0;    // 1-based, in the .idx
    std::string_view headword; // UTF-8 as the .idx writes it, numeric references and all
    bool repeat = false;       // headword, offset and size as the entry before it has them; no fields then
    std::vector<Field> fields;
};

class StarDictReader {
public:
    // Reads the .ifo and the .idx and opens the .dict. Throws InputError (`<file>: <fault>`) when a file is missing
    // or corrupt: bad first line of the .ifo, unsupported version, a .idx whose size differs from idxfilesize or
    // whose entry count differs from wordcount, a truncated .idx entry.
    explicit StarDictReader(const std::filesystem::path& ifo);

    const StarDictPaths& Files() const noexcept { return files_; }
    const IfoInfo& Info() const noexcept { return info_; }
    std::size_t Count() const noexcept { return entries_.size(); }

    // Calls each(entry) for every entry in order. Throws InputError for an entry lying beyond the end of the
    // .dict, a broken article, a broken gzip stream.
    void ForEach(const std::function<void(const StarDictEntry&)>& each);

private:
    StarDictPaths files_;
    IfoInfo info_;
    std::vector<IdxEntry> entries_;
    std::unique_ptr<DictData> dict_;
};

} // namespace lexidor::formats
