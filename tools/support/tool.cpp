/*
 * Gives the tools one way to report a fault and to end with a status. RunGuarded runs a tool's
 * work and turns the standard exceptions that leave it into a ToolError, which joins a message to
 * a kind of fault. The message is printed behind the program's name, and the kind is looked up in
 * a table for the status returned.
 */
#include "tool.h"

#include <cstring>
#include <new>

#include "atomic_file.h"
#include "console.h"
#include "i18n.h"
#include "lexidor/dictionary.h"
#include "lexidor/platform.h"

namespace lexidor::tools {

int StatusOf(Fault fault) noexcept {
    for (const FaultStatus& row : kStatuses) {
        if (row.fault == fault) {
            return row.status;
        }
    }
    return 2; // not reached: every fault has its row
}

// An empty file leaves the reason without a prefix, which suits messages that already name their
// file.
ToolError::ToolError(Fault fault, const std::string& file, const std::string& reason)
    : std::runtime_error(file.empty() ? reason : file + ": " + reason), fault_(fault) {}

ToolError CannotRead(const std::string& file, const std::string& reason) {
    return ToolError(Fault::Input, file, Format(_("cannot read (%s)"), {reason}));
}

ToolError CannotWriteStandardOutput(int error) {
    // A stream that was never open for writing fails without a reason of the system's.
    return ToolError(Fault::StandardOutput, _("standard output"),
                     error == 0 ? std::string(_("cannot write"))
                                : Format(_("cannot write (%s)"), {std::strerror(error)}));
}

std::string StandardInputName() {
    return _("standard input");
}

void Tell(std::FILE* err, const char* program, const std::string& text) {
    WriteText(err, std::string(program) + ": " + text + "\n");
}

void Warn(std::FILE* err, const char* program, const std::string& text) {
    Tell(err, program, Format(_("warning: %s"), {text}));
}

int RunGuarded(const char* program, std::FILE* err, const std::string& subject, const std::function<int()>& work) {
    // The common end of all handlers: print the message, then return the status of its kind.
    const auto fail = [&](const ToolError& e) {
        Tell(err, program, e.what());
        return StatusOf(e.Kind());
    };
    try {
        return work();
    } catch (const ToolError& e) {
        return fail(e);
    } catch (const TargetExists& e) {
        return fail(ToolError(Fault::TargetExists, "", Format(_("%s; add --force to replace it"), {e.what()})));
    } catch (const WriteError& e) {
        return fail(ToolError(Fault::Output, "", e.what()));
    } catch (const LoadError& e) {
        // An error that does not name the input is put down to subject, with its full message. One
        // that does gives its own file and bare reason, and an empty file there stands for
        // standard input.
        const std::string file = !e.NamesInput()    ? subject
                                 : e.File().empty() ? StandardInputName()
                                                    : PathToUtf8(e.File());
        return fail(CannotRead(file, e.NamesInput() ? e.Reason() : e.what()));
    } catch (const std::bad_alloc&) {
        return fail(ToolError(Fault::Memory, subject, _("not enough memory")));
    } catch (const std::exception& e) {
        // The formats tell a fault of their input as "FILE: fault" themselves.
        return fail(ToolError(Fault::Input, "", e.what()));
    }
}

} // namespace lexidor::tools
