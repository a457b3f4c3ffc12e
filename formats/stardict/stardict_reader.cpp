/*
 * Turns the path of an .ifo into a run of checked entries. The constructor does the checking: it
 * finds the files, parses the .ifo, holds the .idx to the size and entry count given there, and
 * last opens the article data. ForEach then reads one article at a time from that data and passes
 * the callback a single reused entry, so a callback that keeps an entry must copy what it needs.
 */
#include "stardict/stardict_reader.h"

#include <exception>
#include <string>

#include "lexidor/translate.h"
#include "shared/flatten.h" // DecodeNumericReferences
#include "shared/printable.h"

namespace lexidor::formats {

namespace {

bool IsSameEntry(const IdxEntry& a, const IdxEntry& b) {
    return a.word == b.word && a.offset == b.offset && a.size == b.size;
}

// The headword as a message shows it: its numeric references decoded, as the import writes it.
std::string ShownWord(std::string_view headword) {
    std::string word(headword);
    DecodeNumericReferences(word);
    return Printable(word);
}

} // namespace

// files_ is declared before info_ in the class and so is filled first; info_ needs files_.ifo, and
// swapping the two members would read an unset path.
StarDictReader::StarDictReader(const std::filesystem::path& ifo)
    : files_(FindFiles(ifo)), info_(ParseIfo(ReadFile(files_.ifo), files_.ifo)) {
    // The .idx is read only as far as the .ifo says it goes, and one byte more to see that it ends there.
    const auto idxData = OpenDictData(files_.idx);
    // With idxfilesize=100 this asks for the byte at offset 100, the 101st, which is there only
    // when the file is too long.
    const bool longer = idxData->Read(info_.idxfilesize, 1).has_value();
    const auto idx = longer ? std::nullopt : idxData->Read(0, info_.idxfilesize);
    // Empty for a file too long as well as for one too short; longer picks the message.
    if (!idx) {
        throw InputError(files_.idx,
                         longer ? Format(Tr("holds more than %s bytes, but the .ifo says idxfilesize=%s"),
                                         {std::to_string(info_.idxfilesize), std::to_string(info_.idxfilesize)})
                                : Format(TrPlural("holds %s byte, but the .ifo says idxfilesize=%s",
                                                  "holds %s bytes, but the .ifo says idxfilesize=%s", idxData->Size()),
                                         {std::to_string(idxData->Size()), std::to_string(info_.idxfilesize)}));
    }
    entries_ = ParseIdx(*idx, info_.idxoffsetbits, files_.idx);
    if (entries_.size() != info_.wordcount) {
        throw InputError(files_.idx,
                         Format(TrPlural("holds %s entry, but the .ifo says wordcount=%s",
                                         "holds %s entries, but the .ifo says wordcount=%s", entries_.size()),
                                {std::to_string(entries_.size()), std::to_string(info_.wordcount)}));
    }
    dict_ = OpenDictData(files_.dict);
}

void StarDictReader::ForEach(const std::function<void(const StarDictEntry&)>& each) {
    StarDictEntry out;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& entry = entries_[i];
        const auto number = [&] { return Format(Tr("entry %s"), {std::to_string(i + 1)}); };
        const auto article = dict_->Read(entry.offset, entry.size);
        if (!article) {
            throw InputError(files_.dict,
                             Format(Tr("%s \"%s\" lies beyond the end of the file (offset %s, size %s, file size %s)"),
                                    {number(), ShownWord(entry.word), std::to_string(entry.offset),
                                     std::to_string(entry.size), std::to_string(dict_->Size())}));
        }
        out.number = i + 1;
        out.headword = entry.word;
        // Compared with the entry just before it, so in a run of three alike the second and the
        // third are both repeats.
        out.repeat = i > 0 && IsSameEntry(entries_[i - 1], entry);
        out.fields.clear();
        if (!out.repeat) {
            try {
                out.fields = SplitFields(*article, info_.sametypesequence);
            } catch (const InputError&) {
                // Caught ahead of the general handler, which would otherwise wrap the message in a
                // second one.
                throw;
            } catch (const std::exception& e) {
                throw InputError(files_.dict, number() + " \"" + ShownWord(entry.word) + "\": " + e.what());
            }
        }
        each(out);
    }
}

} // namespace lexidor::formats
