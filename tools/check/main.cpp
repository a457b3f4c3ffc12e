// lexidor-check [-j] [FILE]
#include "check_tool.h"
#include "tool_main.h"

// Passes the arguments and RunCheck to the shared ToolMain, whose result is the exit status.
int main(int argc, char** argv) {
    return lexidor::tools::ToolMain(argc, argv, lexidor::check::RunCheck);
}
