#include "hunspell_stems.h"

#include <hunspell.hxx>

#include "memory_file.h"

namespace lexidor::morph {

HunspellStems::HunspellStems(const std::filesystem::path& aff, const std::string& dic) {
    const MemoryFile words(dic);
    // Hunspell reads both files in its constructor and keeps neither open.
    hunspell_ = std::make_unique<Hunspell>(aff.string().c_str(), words.Name().c_str());
}

HunspellStems::~HunspellStems() = default;

std::vector<std::string> HunspellStems::Stems(std::string_view word) const {
    return hunspell_->stem(std::string(word));
}

} // namespace lexidor::morph
