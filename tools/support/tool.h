// What every tool does with a fault: one error type, one table from its kind to the exit status, and one form for
// telling it, "PROGRAM: FILE: reason" on standard error.
//   lexidor-export nope.dat out.tsv -> "lexidor-export: nope.dat: cannot read (No such file or directory)", 2
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace lexidor::tools {

// The outcomes of a run that went as it should: something found (or the file clean, the files written), and the
// plain "no" of nothing found or problems found.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNo = 1;

// What went wrong; kStatuses gives each its exit status.
enum class Fault {
    Usage,          // a wrong argument, a query the tool cannot look up, a name that tells no format
    Input,          // an input that cannot be read or is not what it claims
    Memory,         // not enough memory for the work
    TargetExists,   // an output file exists and --force was not given
    Output,         // an output file cannot be written
    StandardOutput, // standard output cannot be written
};

struct FaultStatus {
    Fault fault;
    int status;
};
// The one table of the statuses of faults; the help's words for it are kExitStatusHelp (tool_arguments.h).
inline constexpr FaultStatus kStatuses[] = {
    {Fault::Usage, 2},        {Fault::Input, 2},  {Fault::Memory, 2},
    {Fault::TargetExists, 1}, {Fault::Output, 1}, {Fault::StandardOutput, 2},
};
int StatusOf(Fault fault) noexcept;

// A fault as the tool tells it: about file (UTF-8, as the user named it; empty when it concerns no file), reason.
//   (Fault::Input, "x.tsv", "line 3 holds a NUL byte") -> what() "x.tsv: line 3 holds a NUL byte"
class ToolError : public std::runtime_error {
public:
    ToolError(Fault fault, const std::string& file, const std::string& reason);
    Fault Kind() const noexcept { return fault_; }

private:
    Fault fault_;
};

// The faults every tool may meet, in the same words in each.
//   CannotRead("nope.dat", "No such file or directory") -> "nope.dat: cannot read (No such file or directory)"
ToolError CannotRead(const std::string& file, const std::string& reason);
// The failed write of standard output, with the system's reason for errno.
ToolError CannotWriteStandardOutput(int error);
// What names standard input in a message: "standard input".
std::string StandardInputName();

// "PROGRAM: text" and a line break on err.
void Tell(std::FILE* err, const char* program, const std::string& text);
// "PROGRAM: warning: text" and a line break on err.
void Warn(std::FILE* err, const char* program, const std::string& text);

// Runs a tool's work and returns its status. Every fault that escapes it is told on err in one form and ends the
// tool with the status kStatuses gives: ToolError as it is, a read that failed (core's LoadError) as CannotRead,
// an output file that exists or cannot be written (atomic_file.h), a lack of memory (about subject, the file the
// work is on, when given) and any other error (a fault of the input as the formats tell it).
//   work throws LoadError of "nope.dat" -> err "lexidor-check: nope.dat: cannot read (No such file or directory)", 2
int RunGuarded(const char* program, std::FILE* err, const std::string& subject, const std::function<int()>& work);

} // namespace lexidor::tools
