// lexidor-export as the tests run it to stop it between two steps of its writing: the same program with the
// tests' observer of the steps installed (step_pause.h), which the shipped one never has.
#include "export_tool.h"
#include "step_pause.h"
#include "tool_main.h"

int main(int argc, char** argv) {
    lexidor::test::PauseAtStepFromEnvironment();
    return lexidor::tools::ToolMain(argc, argv, lexidor::exporter::RunExport);
}
