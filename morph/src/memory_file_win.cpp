#include "memory_file.h"

#include <stdexcept>

#include <windows.h>

#include "lexidor/translate.h"

namespace lexidor::morph {

// Windows has no file in memory that another library can open by name: a temporary file, marked so that the
// system keeps it in its cache, removed when the object goes.
MemoryFile::MemoryFile(std::string_view bytes) {
    char folder[MAX_PATH + 1];
    char name[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "lxd", 0, name) == 0) {
        throw std::runtime_error(Format(Tr("cannot hold the word list for Hunspell: %s"), {Tr("no temporary folder")}));
    }
    name_ = name;
    const HANDLE file = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
    DWORD wrote = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
                    wrote == bytes.size();
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!ok) {
        DeleteFileA(name);
        throw std::runtime_error(
            Format(Tr("cannot hold the word list for Hunspell: %s"), {Tr("cannot write the temporary file")}));
    }
}

MemoryFile::~MemoryFile() {
    DeleteFileA(name_.c_str());
}

} // namespace lexidor::morph
