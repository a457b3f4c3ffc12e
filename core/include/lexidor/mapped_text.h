// A dictionary file mapped into memory for a one-shot lookup, given out as stretches of whole lines, so that the
// search reads the file's own pages instead of copies and cuts no line it does not need.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

namespace lexidor {

namespace detail {
class InputFile;
}

// The text of the file up to its first NUL, a stretch of about kStretch bytes of whole lines at a time (a longer
// line comes whole), each with the number of its first line; the pages of the stretches already given are handed
// back to the system, so the memory stays about one stretch's size whatever the file's.
//   "a\r\nb\r\n" -> "a\r\nb\r\n" from line 0, then the end
// A file that is cut short while it is mapped would make reading its lost pages kill the process (SIGBUS); those
// pages read as zeros instead, and CheckIntact, called before a stretch's results are used, reports it.
class MappedText {
public:
    static constexpr std::size_t kStretch = std::size_t{256} << 10; // read again from the cache by the search

    // Opens the file as LoadDictionary does (same checks, same failure texts) and maps it. nullptr where the
    // system offers no mapping (then read it with LineStream). Throws LoadError.
    static std::unique_ptr<MappedText> Open(const std::filesystem::path& path, std::size_t stretch = kStretch);
    ~MappedText();
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    // The next stretch; false once the text has ended. Valid until the object goes.
    bool Next(std::string_view& text, std::size_t& firstLine);
    // Back to the first stretch, for a second walk.
    void Rewind() noexcept;
    // Throws LoadError `... The file was cut short while it was read` when it has shrunk since it was opened.
    void CheckIntact() const;

private:
    MappedText(std::unique_ptr<detail::InputFile> input, std::size_t stretch);

    std::unique_ptr<detail::InputFile> input_;
    const char* base_ = nullptr;
    std::size_t mapped_ = 0;   // bytes mapped: the file's size when it was opened
    std::size_t textSize_ = 0; // up to the first NUL, once one is found
    std::size_t stretch_;
    std::size_t position_ = 0;
    std::size_t nextLine_ = 0;
    std::size_t released_ = 0;  // pages before this offset are handed back
    std::size_t populated_ = 0; // pages before this offset are made resident
};

} // namespace lexidor
