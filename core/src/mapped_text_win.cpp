/*
 * Open yields null here, so a caller must test the pointer before use; the other members do
 * nothing and report no text.
 */
#include "input_file.h"
#include "lexidor/mapped_text.h"

namespace lexidor {

// Windows reads the file through LineStream.
std::unique_ptr<MappedText> MappedText::Open(const std::filesystem::path&, std::size_t) {
    return nullptr;
}

MappedText::~MappedText() = default;

bool MappedText::Next(std::string_view&, std::size_t&) {
    return false;
}

void MappedText::Rewind() noexcept {}

void MappedText::CheckIntact() const {}

} // namespace lexidor
