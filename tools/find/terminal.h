// The terminal mode of lexidor-find: with no query and standard input a terminal, it asks for the queries one by
// one. Only the reading of a line lives here; each line is looked up as a query given on the command line is.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace lexidor::find {

// Whether in is a terminal (a console on Windows), where a person types the queries.
bool IsTerminal(std::FILE* in) noexcept;

// Reads the lines typed on a terminal, each after a prompt on err. With GNU readline, which is loaded only here
// when the system has it (libreadline.so.8), the line can be edited and the lines typed before come back with
// the arrow keys; without it the line is read plainly. On Windows the console is read in UTF-16, so that Czech
// letters arrive whole, and given as UTF-8.
class QueryReader {
public:
    QueryReader(std::FILE* in, std::FILE* err);
    ~QueryReader();
    QueryReader(const QueryReader&) = delete;
    QueryReader& operator=(const QueryReader&) = delete;

    // The next line, UTF-8 without its line break; nothing once the input has ended (Ctrl+D, Ctrl+Z on Windows).
    std::optional<std::string> Next(const char* prompt);
    // Whether the lines are read through readline.
    bool Editing() const noexcept { return readline_ != nullptr; }

private:
    std::FILE* in_;
    std::FILE* err_;
    char* (*readline_)(const char*) = nullptr;
    void (*addHistory_)(const char*) = nullptr;
};

} // namespace lexidor::find
