// A std::FILE* for code that writes to one (lexidor::find::RunFind), read back as bytes afterwards.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "file_bytes.h"
#include "temp_dir.h"

namespace lexidor::test {

class OutputFile {
public:
    // mode "rb" gives a stream that every write fails on.
    explicit OutputFile(const char* mode = "w+b") {
        const std::filesystem::path path = *dir_ / "output";
        std::ofstream(path, std::ios::binary).flush();
#ifdef _WIN32
        const std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
        file_ = _wfopen(path.c_str(), wide.c_str());
#else
        file_ = std::fopen(path.c_str(), mode);
#endif
        if (file_ == nullptr) {
            throw std::runtime_error("cannot open " + path.string());
        }
    }
    ~OutputFile() { std::fclose(file_); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* get() const { return file_; }
    // Everything written so far.
    std::string Bytes() const {
        std::fflush(file_);
        return ReadBytes(*dir_ / "output");
    }

private:
    TempDir dir_;
    std::FILE* file_ = nullptr;
};

} // namespace lexidor::test
