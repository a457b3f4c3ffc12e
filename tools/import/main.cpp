// lexidor-import [--force] DICT.ifo|DICT.index|TABLE.tsv|TABLE.txt OUT.dat: a StarDict or dictd dictionary, or a
// text table -> lexidor.dat.
#include "import_tool.h"
#include "tool_main.h"

int main(int argc, char** argv) {
    return lexidor::tools::ToolMain(argc, argv, lexidor::import::RunImport);
}
