/*
 * Lists the dictionary files on offer: the one beside first, then the .dat files of a folder in
 * path order. Trouble reading the folder becomes a message in problems, not an exception, and the
 * files found until then are kept.
 */
#include "lexidor/dictionary_list.h"

#include <algorithm>
#include <system_error>

#include "lexidor/platform.h"
#include "lexidor/translate.h"

namespace lexidor {

DictionaryList ListDictionaries(const std::filesystem::path& beside, const std::filesystem::path& folder) {
    DictionaryList list;
    if (FileExists(beside)) {
        list.files.push_back(beside);
    }
    std::vector<std::filesystem::path> own;
    std::error_code error;
    if (!folder.empty() && std::filesystem::exists(folder, error)) {
        std::filesystem::directory_iterator entry(folder, error);
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            const std::filesystem::path& path = entry->path();
            if (path.extension() == ".dat" && FileExists(path)) {
                own.push_back(path);
            }
        }
        if (error) {
            list.problems.push_back(Format(Tr("Cannot read folder \"%s\". %s"), {PathToUtf8(folder), error.message()}));
        }
    }
    // A directory is read in no particular order; sorting keeps the list the same from run to run.
    std::sort(own.begin(), own.end());
    list.files.insert(list.files.end(), own.begin(), own.end());
    // The list is never empty: with nothing found it names beside, even though no such file
    // exists.
    if (list.files.empty()) {
        list.files.push_back(beside);
    }
    return list;
}

DictionaryList DefaultDictionaries() {
    return ListDictionaries(DataFilePath(), UserDictionaryDir());
}

} // namespace lexidor
