// lexidor-find run in process: RunFind with the arguments a user types, its output and messages caught in files.
#pragma once

#include <string>
#include <vector>

#include "find_tool.h"
#include "output_file.h"

namespace lexidor::test {

struct FindResult {
    int status = -1;
    std::string out;
    std::string err;
};

// outMode "rb" gives an output that every write fails on.
inline FindResult RunFindCaught(const std::vector<std::string>& args, const char* outMode = "w+b") {
    OutputFile out(outMode);
    OutputFile err;
    FindResult result;
    result.status = lexidor::find::RunFind(args, out.get(), err.get());
    result.out = out.Bytes();
    result.err = err.Bytes();
    return result;
}

} // namespace lexidor::test
