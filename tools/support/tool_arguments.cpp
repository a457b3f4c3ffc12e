#include "tool_arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "buffered_output.h"
#include "i18n.h"
#include "lexidor/text.h"
#include "licence.h"
#include "tool.h"

namespace lexidor::tools {

namespace {

constexpr std::size_t kColumns = 80;           // the width of a terminal that nobody widened
constexpr std::size_t kDescriptionColumn = 24; // where an option's description begins

// Columns a UTF-8 text takes: one a character.
std::size_t Width(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return width;
}

// text's words laid out in lines of at most kColumns, the first begun at column (where the caller's text before it
// ends), the others after indent blanks; a word longer than a line stands alone. Ends with a line break.
//   ("a b c", 0, 2) with 3 columns -> "a b\n  c\n"
std::string Wrap(std::string_view text, std::size_t column, std::size_t indent) {
    std::string lines;
    bool lineEmpty = true;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end;
        if (!lineEmpty && column + 1 + Width(word) > kColumns) {
            lines += '\n';
            lines.append(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            lines += ' ';
            ++column;
        }
        lines.append(word);
        column += Width(word);
        lineEmpty = false;
    }
    return lines + '\n';
}

// A footer as it is given (any line breaks) laid out within kColumns: a line that begins with two blanks is a
// row of a table, "  left  what it does", whose right side wraps under its own start; the other lines are prose,
// joined into paragraphs that end at a blank line or a row (so a heading before a table stays on its own).
std::string LayOut(std::string_view footer) {
    std::string text;
    std::string prose;
    const auto flush = [&] {
        if (!prose.empty()) {
            text += Wrap(prose, 0, 0);
            prose.clear();
        }
    };
    for (const std::string_view line : SplitLines(footer)) {
        if (line.empty()) {
            flush();
            text += '\n';
        } else if (line.starts_with("  ")) {
            flush();
            const std::size_t start = line.find_first_not_of(' ');
            const std::size_t gap = line.find("  ", start);
            const std::size_t right = gap == std::string_view::npos ? gap : line.find_first_not_of(' ', gap);
            if (right == std::string_view::npos) {
                text.append(start, ' ');
                text += Wrap(line.substr(start), start, start + 2);
            } else {
                text.append(line.substr(0, right));
                text += Wrap(line.substr(right), Width(line.substr(0, right)), Width(line.substr(0, right)));
            }
        } else {
            prose += prose.empty() ? "" : " ";
            prose.append(line);
        }
    }
    flush();
    return text;
}

// "-d, --dict FILE", "    --no-suggest": the short name first, the long ones aligned after it.
std::string OptionNames(const CLI::Option& option) {
    std::string names;
    for (const std::string& name : option.get_snames()) {
        names += (names.empty() ? "-" : ", -") + name;
    }
    names = names.empty() ? "    " : names + ", ";
    for (std::size_t i = 0; i < option.get_lnames().size(); ++i) {
        names += (i == 0 ? "--" : ", --") + option.get_lnames()[i];
    }
    if (names.ends_with(", ")) {
        names.resize(names.size() - 2);
    }
    if (option.get_items_expected_max() != 0) { // a flag takes none
        names += " " + (option.get_option_text().empty() ? std::string("VALUE") : option.get_option_text());
    }
    return names;
}

// One line (or more) of the help for an option or an argument: its names, then its description from
// kDescriptionColumn, on a line of its own when the names reach that far.
std::string HelpRow(const std::string& names, const std::string& description) {
    std::string row = "  " + names;
    if (Width(row) + 2 > kDescriptionColumn) {
        row += '\n';
        row.append(kDescriptionColumn, ' ');
    } else {
        row.append(kDescriptionColumn - Width(row), ' ');
    }
    return row + Wrap(description, kDescriptionColumn, kDescriptionColumn);
}

// The value an option of app takes as its help names it ("FILE", "MODE"), not as CLI11 types it ("TEXT", "ENUM").
//   "--dict" -> "FILE"
std::string ValueName(const CLI::App& app, const std::string& name, const std::string& cliName) {
    const CLI::Option* option = app.get_option_no_throw(name);
    if (option == nullptr) {
        return cliName;
    }
    return option->get_option_text().empty() ? std::string("VALUE") : option->get_option_text();
}

// What CLI11 says of a wrong command line, in the user's language: its own English words for the faults a user
// meets are taken apart and said again through the catalog (in English, word for word as CLI11 says them, but for
// the value's name, which is the help's); anything else, and what the tools' checks throw (already translated),
// stays as it is, with the option named once.
//   ExtrasError "The following argument was not expected: -x" -> "nečekaný argument: -x"
//   ValidationError "--mode: --mode: x is not one of ..." -> "--mode: x is not one of ..."
std::string ParseErrorText(const CLI::ParseError& e, const CLI::App& app) {
    std::string text = e.what();
    const auto after = [&](std::string_view prefix) { return text.substr(prefix.size()); };
    const auto split = [&](std::string_view word) -> std::optional<std::pair<std::string, std::string>> {
        const std::size_t at = text.find(word);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return std::pair(text.substr(0, at), text.substr(at + word.size()));
    };
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr) {
        // CLI11 puts the option's name before what its check says, and a check that names the option itself
        // (CLI::ValidationError("--mode", reason)) would have it said twice.
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos) {
            const std::string_view prefix = std::string_view(text).substr(0, colon + 2);
            if (std::string_view(text).substr(colon + 2).starts_with(prefix)) {
                text.erase(0, prefix.size());
            }
        }
        return text;
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        constexpr std::string_view kOne = "The following argument was not expected: ";
        constexpr std::string_view kMany = "The following arguments were not expected: ";
        if (text.starts_with(kOne)) {
            return Format(_("The following argument was not expected: %s"), {after(kOne)});
        }
        if (text.starts_with(kMany)) {
            return Format(_("The following arguments were not expected: %s"), {after(kMany)});
        }
    } else if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr && text.ends_with(" is required")) {
        return Format(_("%s is required"), {text.substr(0, text.size() - 12)});
    } else if (dynamic_cast<const CLI::RequiresError*>(&e) != nullptr) {
        if (const auto parts = split(" requires ")) {
            return Format(_("%s requires %s"), {parts->first, parts->second});
        }
    } else if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
        if (const auto parts = split(" excludes ")) {
            return Format(_("%s excludes %s"), {parts->first, parts->second});
        }
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr && text.ends_with(" missing")) {
        // "--dict: 1 required FILE missing": an option given without its value
        if (const auto parts = split(": 1 required ")) {
            return Format(
                _("%s: 1 required %s missing"),
                {parts->first, ValueName(app, parts->first, parts->second.substr(0, parts->second.size() - 8))});
        }
    } else if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr && text.starts_with("Could not convert: ")) {
        // "Could not convert: --all = x": a value given to a flag ("--all=x")
        const std::string given = after("Could not convert: ");
        const std::size_t equals = given.find(" = ");
        const CLI::Option* option =
            equals == std::string::npos ? nullptr : app.get_option_no_throw(given.substr(0, equals));
        if (option != nullptr && option->get_items_expected_max() == 0) {
            return Format(_("%s takes no value, not %s"), {given.substr(0, equals), given.substr(equals + 3)});
        }
    }
    return text;
}

} // namespace

std::string HelpText(const CLI::App& app) {
    const std::vector<const CLI::Option*> arguments =
        app.get_options([](const CLI::Option* option) { return option->get_positional(); });
    // --help and --version come last, in words of our own, as every tool has them.
    const auto isOwn = [](const CLI::Option* option) {
        return option->check_lname("help") || option->check_lname("version");
    };
    const std::vector<const CLI::Option*> options = app.get_options([&](const CLI::Option* option) {
        return option->nonpositional() && !option->get_group().empty() && !isOwn(option);
    });
    std::string usage = Format(_("Usage: %s [OPTIONS]"), {app.get_name()});
    for (const CLI::Option* argument : arguments) {
        usage += " " + (argument->get_required() ? argument->get_name() : "[" + argument->get_name() + "]");
    }
    // The usage's later lines begin under the program's name.
    std::string text =
        Wrap(usage, 0, Width(usage.substr(0, usage.find(app.get_name())))) + Wrap(app.get_description(), 0, 0);
    if (!arguments.empty()) {
        text += "\n" + std::string(_("Arguments:")) + "\n";
        for (const CLI::Option* argument : arguments) {
            text += HelpRow(argument->get_name(), argument->get_description());
        }
    }
    text += "\n" + std::string(_("Options:")) + "\n";
    for (const CLI::Option* option : options) {
        text += HelpRow(OptionNames(*option), option->get_description());
    }
    text += HelpRow("-h, --help", _("Show this help and end"));
    text += HelpRow("    --version", _("Show the version and the licence and end"));
    if (!app.get_footer().empty()) {
        text += "\n" + LayOut(app.get_footer());
    }
    return text;
}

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
            output.Append(HelpText(app));
            output.Finish();
            return kExitDone;
        });
    } catch (const CLI::CallForVersion& e) {
        return RunGuarded(program, err, "", [&] {
            Output output(out);
            output.Append(app.get_name() + " " + e.what() + "\n" + _(kLicenceNotice) + "\n");
            output.Finish();
            return kExitDone;
        });
    } catch (const CLI::ParseError& e) {
        Tell(err, program, Format(_("%s (see --help)"), {ParseErrorText(e, app)}));
        return StatusOf(Fault::Usage);
    }
    return std::nullopt;
}

} // namespace lexidor::tools
