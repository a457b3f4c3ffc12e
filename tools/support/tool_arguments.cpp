#include "tool_arguments.h"

#include <CLI/CLI.hpp>

#include "licence.h"

namespace lexidor::tools {

namespace {

// Whether all written to out has gone: a write can fail before the flush (a stream not open for writing).
bool Written(std::FILE* out) {
    return std::fflush(out) == 0 && std::ferror(out) == 0;
}

} // namespace

std::optional<int> ParseArguments(CLI::App& app, const std::vector<std::string>& args, std::FILE* out, std::FILE* err,
                                  int usageStatus, const std::function<void()>& check) {
    // The same interface everywhere: on Windows CLI11 would otherwise read an argument such as "/x" as an option.
    app.allow_windows_style_options(false);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        app.parse(reversed);
        if (check) {
            check();
        }
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), out);
        return Written(out) ? 0 : usageStatus;
    } catch (const CLI::CallForVersion& e) {
        std::fprintf(out, "%s %s\n%s\n", app.get_name().c_str(), e.what(), kLicenceNotice);
        return Written(out) ? 0 : usageStatus;
    } catch (const CLI::ParseError& e) {
        std::fprintf(err, "%s: %s (see --help)\n", app.get_name().c_str(), e.what());
        return usageStatus;
    }
    return std::nullopt;
}

} // namespace lexidor::tools
