// Bytes that a library reads by a file's name, held in memory where the system allows it.
#pragma once

#include <string>
#include <string_view>

namespace lexidor::morph {

// Linux: an anonymous memory file (memfd), named by /proc/self/fd. Elsewhere: a file in the temporary folder,
// removed when the object goes. Throws std::runtime_error when neither can be made.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // The name to open it by, in the system's narrow encoding.
    const std::string& Name() const noexcept { return name_; }

private:
    std::string name_;
    int fd_ = -1;
};

} // namespace lexidor::morph
