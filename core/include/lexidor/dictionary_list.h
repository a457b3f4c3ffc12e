// Which dictionaries a lookup asks, and in what order, when the user names none: the lexidor.dat beside the
// program first, then the user's own dictionaries. lexidor-find and lexidor-popup both ask this list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lexidor {

struct DictionaryList {
    std::vector<std::filesystem::path> files;
    // A folder that is there but cannot be listed, as `Cannot read folder "/x". Permission denied`: the files
    // found elsewhere are still asked.
    std::vector<std::string> problems;
};

// beside when it exists, then every *.dat file of folder (a link to a file counts, a directory does not) in the
// order of their names; beside alone when neither is there, so that the lookup says it is missing. A folder
// that does not exist adds nothing.
//   beside exists, folder {b.dat, a.dat, notes.txt, old.dat/} -> beside, a.dat, b.dat
//   beside missing, folder {a.dat} -> a.dat;  beside missing, no folder -> beside
DictionaryList ListDictionaries(const std::filesystem::path& beside, const std::filesystem::path& folder);
// The same for DataFilePath() and UserDictionaryDir().
DictionaryList DefaultDictionaries();

} // namespace lexidor
