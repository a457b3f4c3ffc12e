// Runs a program as a separate process, as a user's shell would but without one, and catches what it prints.
// The same interface on POSIX (fork and exec) and on Windows (CreateProcessW, also under Wine).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lexidor::test {

struct RunOptions {
    // Bytes on its standard input; without them the input is empty (closed at once).
    std::optional<std::string> input;
    // When set, standard output goes to this file (such as /dev/full) instead of being caught.
    std::filesystem::path outputFile;
    // The child's locale, its LC_ALL (its LANGUAGE, LC_MESSAGES and LANG taken away), so that what it says does not
    // hang on the test's own environment: English by default, "cs_CZ.UTF-8" for the tools' Czech; empty: none of
    // those variables at all, the system's own choice (on Windows the user's interface language).
    std::string locale = "C.UTF-8";
};

struct RunResult {
    // The exit status; 128 + the signal number when a signal ended the process; -1 when it could not be
    // started (err then says why).
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Starts program with args (UTF-8, passed one by one exactly as given, no shell) in folder (empty: the test's own
// working folder) and waits for it to end.
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder = {}, const RunOptions& options = {});

} // namespace lexidor::test
