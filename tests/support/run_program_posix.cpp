// RunProgram with fork and execv. Output and error are read on two threads while a third writes the input, so
// that no pipe can fill up and stall the child.
#include "run_program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ; // POSIX declares it for the program to define

namespace lexidor::test {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(fd);
    return text;
}

void WriteAll(int fd, std::string bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno != EINTR) {
            break; // the child closed its input early: what it did not read does not matter
        }
    }
    close(fd);
}

} // namespace

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, const RunOptions& options) {
    RunResult result;
    // A child that stops reading its input must not end the test program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        result.err = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    int outFile = -1;
    if (!options.outputFile.empty()) {
        outFile = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (outFile < 0) {
            result.err = options.outputFile.string() + ": " + std::strerror(errno);
            return result;
        }
    }
    // Everything the child needs is made before fork: after it only async-signal-safe calls are allowed.
    std::string name = program.string();
    std::vector<std::string> copies = args;
    std::vector<char*> argv{name.data()};
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const std::string folderName = folder.string();
    std::vector<std::string> environment;
    if (!options.locale.empty()) {
        environment.push_back("LC_ALL=" + options.locale);
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const std::string_view variableName = entry.substr(0, entry.find('='));
        if (variableName != "LC_ALL" && variableName != "LANGUAGE" && variableName != "LC_MESSAGES" &&
            variableName != "LANG") {
            environment.emplace_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(in[0], 0) < 0 || dup2(outFile >= 0 ? outFile : out[1], 1) < 0 || dup2(err[1], 2) < 0 ||
            (!folderName.empty() && chdir(folderName.c_str()) != 0)) {
            _exit(127);
        }
        execve(name.c_str(), argv.data(), envp.data());
        const char failed[] = "exec failed\n";
        static_cast<void>(write(2, failed, sizeof failed - 1));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (outFile >= 0) {
        close(outFile);
    }
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        result.err = std::string("fork: ") + std::strerror(errno);
        return result;
    }

    std::thread writer(WriteAll, in[1], options.input.value_or(""));
    std::thread errors([&result, fd = err[0]] { result.err = ReadAll(fd); });
    result.out = ReadAll(out[0]);
    errors.join();
    writer.join();

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return result;
        }
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace lexidor::test
