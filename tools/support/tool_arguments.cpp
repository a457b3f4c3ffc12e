#include "tool_arguments.h"

#include <CLI/CLI.hpp>

#include "buffered_output.h"
#include "licence.h"
#include "tool.h"

namespace lexidor::tools {

std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                                  const std::function<void()>& check) {
    const char* program = app.get_name().c_str();
    // The same interface everywhere: on Windows CLI11 would otherwise read an argument such as "/x" as an option.
    app.allow_windows_style_options(false);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        app.parse(reversed);
        if (check) {
            check();
        }
    } catch (const CLI::CallForHelp&) {
        return RunGuarded(program, err, "", [&] {
            Output output(out);
            output.Append(app.help());
            output.Finish();
            return kExitDone;
        });
    } catch (const CLI::CallForVersion& e) {
        return RunGuarded(program, err, "", [&] {
            Output output(out);
            output.Append(app.get_name() + " " + e.what() + "\n" + kLicenceNotice + "\n");
            output.Finish();
            return kExitDone;
        });
    } catch (const CLI::ParseError& e) {
        Tell(err, program, std::string(e.what()) + " (see --help)");
        return StatusOf(Fault::Usage);
    }
    return std::nullopt;
}

} // namespace lexidor::tools
