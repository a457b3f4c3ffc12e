// How lexidor-find writes what it found: one block of output flushed as it fills, the entries as text, line
// numbers, JSON or a count, and the JSON strings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "json.h"
#include "lexidor/cp1250.h"
#include "lexidor/dictionary.h"

namespace lexidor::find {

enum class Format { Entries, Numbers, Json, Count };

// Thrown at the first write that fails (a full disk, a closed pipe): the lookup stops there rather than read
// the rest of the file for nothing.
struct OutputFailed {};

// Output gathered in one large block and written with fwrite, flushed whenever the block fills up, so that the
// memory stays bounded whatever the number of matches.
class Output {
public:
    explicit Output(std::FILE* file) : file_(file) { buffer_.reserve(kBlock + kBlock / 4); }
    std::string& Buffer() { return buffer_; }
    // Call after each entry.
    void MaybeFlush() {
        if (buffer_.size() >= kBlock) {
            Flush();
        }
    }
    // Throws OutputFailed.
    void Finish() {
        Flush();
        if (std::fflush(file_) != 0) {
            throw OutputFailed{};
        }
    }

private:
    void Flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
            throw OutputFailed{};
        }
        buffer_.clear();
    }

    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    std::FILE* file_;
    std::string buffer_;
};

// 57 -> "57", appended to out.
void AppendNumber(std::string& out, std::size_t value);
// The digits of the largest std::size_t.
inline constexpr std::size_t kMostDigits = 20;
// A line as people number it, from 1 as grep, compilers and editors do: the dictionary's first line (index 0) is 1.
void AppendLineNumber(std::string& out, std::size_t index);
// The same written at at, which has room for kMostDigits bytes; returns the end of the digits.
char* WriteLineNumber(char* at, std::size_t index);

// Writes entries in the chosen format as they come, each with its line number.
class EntryWriter {
public:
    EntryWriter(Format format, Output& output) : format_(format), output_(output) {
        if (format_ == Format::Json) {
            output_.Buffer() += '[';
        }
    }

    // n is the line's index in the dictionary; it is written counting from 1.
    void Add(std::size_t n, std::string_view line) {
        std::string& out = output_.Buffer();
        switch (format_) {
        case Format::Numbers:
            // Gathered in a small array and handed on a few thousand at a time: a lookup with many hits would
            // otherwise spend more on appending each number to the string than on finding it.
            if (numbers_.size() - numbersUsed_ <= kMostDigits) {
                FlushNumbers();
            }
            {
                char* at = WriteLineNumber(numbers_.data() + numbersUsed_, n);
                *at++ = '\n';
                numbersUsed_ = static_cast<std::size_t>(at - numbers_.data());
            }
            ++written_;
            return;
        case Format::Entries:
            AppendCp1250AsUtf8(out, EntryWord(line));
            out += '\t';
            AppendCp1250AsUtf8(out, EntryMeaning(line));
            out += '\n';
            break;
        case Format::Json:
            // {"line":1,"word":"…","meaning":"…"}, one object a line; the scratch string keeps its storage.
            out += written_ == 0 ? "\n{\"line\":" : ",\n{\"line\":";
            AppendLineNumber(out, n);
            out += ",\"word\":";
            tools::AppendJsonField(out, EntryWord(line), utf8_);
            out += ",\"meaning\":";
            tools::AppendJsonField(out, EntryMeaning(line), utf8_);
            out += '}';
            break;
        case Format::Count:
            break;
        }
        ++written_;
        output_.MaybeFlush();
    }

    // Closes the JSON array, or writes the count; returns how many entries were written (or counted).
    std::size_t Finish() {
        FlushNumbers();
        if (format_ == Format::Json) {
            output_.Buffer() += written_ == 0 ? "]\n" : "\n]\n";
        } else if (format_ == Format::Count) {
            AppendNumber(output_.Buffer(), written_);
            output_.Buffer() += '\n';
        }
        return written_;
    }

private:
    void FlushNumbers() {
        output_.Buffer().append(numbers_.data(), numbersUsed_);
        numbersUsed_ = 0;
        output_.MaybeFlush();
    }

    Format format_;
    Output& output_;
    std::string utf8_;
    std::size_t written_ = 0;
    std::array<char, 8192> numbers_; // with Format::Numbers, the lines not yet handed to output_
    std::size_t numbersUsed_ = 0;
};

} // namespace lexidor::find
