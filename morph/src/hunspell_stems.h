// Hunspell on the rules of an .aff file and a word list made in memory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace lexidor::morph {

class HunspellStems {
public:
    // dic: the text of a .dic ("2\nabstrakce/Z\nrežim/H\n"), in the .aff's encoding. Hunspell reads its word
    // list by a file name only: it is given a file held in memory (memory_file.h).
    HunspellStems(const std::filesystem::path& aff, const std::string& dic);
    ~HunspellStems();
    HunspellStems(const HunspellStems&) = delete;
    HunspellStems& operator=(const HunspellStems&) = delete;

    // The words of the list that word is a form of, as Hunspell stems it.
    std::vector<std::string> Stems(std::string_view word) const;

private:
    std::unique_ptr<Hunspell> hunspell_;
};

} // namespace lexidor::morph
