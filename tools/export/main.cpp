// lexidor-export [--force] [--name NAME] [--url URL] IN.dat OUT.ifo|OUT.index|OUT.tsv
#include "export_tool.h"
#include "tool_main.h"

int main(int argc, char** argv) {
    return lexidor::tools::ToolMain(argc, argv, lexidor::exporter::RunExport);
}
