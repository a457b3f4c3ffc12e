// lexidor-find run in process: RunFind with the arguments a user types, its output and messages caught in files.
#pragma once

#include <cstdio>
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

// input: the bytes that --batch reads as its standard input. outMode "rb" gives an output that every write fails on.
inline FindResult RunFindWithInput(const std::vector<std::string>& args, const std::string& input,
                                   const char* outMode = "w+b") {
    OutputFile in;
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    OutputFile out(outMode);
    OutputFile err;
    FindResult result;
    result.status = lexidor::find::RunFind(args, in.get(), out.get(), err.get());
    result.out = out.Bytes();
    result.err = err.Bytes();
    return result;
}

inline FindResult RunFindCaught(const std::vector<std::string>& args, const char* outMode = "w+b") {
    return RunFindWithInput(args, "", outMode);
}

} // namespace lexidor::test
