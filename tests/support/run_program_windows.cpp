// RunProgram with CreateProcessW: the UTF-8 arguments are made wide and quoted as CommandLineToArgvW reads them
// back. Output and error are read on two threads while a third writes the input, so that no pipe can fill up and
// stall the child.
#include "run_program.h"

#include <cwchar>
#include <cwctype>
#include <thread>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX // libstdc++ for mingw defines it already
#define NOMINMAX
#endif
#include <windows.h>

namespace lexidor::test {
namespace {

std::wstring Wide(const std::string& utf8) {
    std::wstring out(static_cast<std::size_t>(
                         MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0)),
                     L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                        static_cast<int>(out.size()));
    return out;
}

// One argument of a command line as CommandLineToArgvW reads it back.
std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

std::string ReadAll(HANDLE pipe) {
    std::string text;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0) {
        text.append(chunk, got);
    }
    CloseHandle(pipe);
    return text;
}

void WriteAll(HANDLE pipe, std::string bytes) {
    std::size_t done = 0;
    DWORD put = 0;
    // Stops when the child closed its input early: what it did not read does not matter.
    while (done < bytes.size() &&
           WriteFile(pipe, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &put, nullptr)) {
        done += put;
    }
    CloseHandle(pipe);
}

// The test's own environment block with the locale's variables replaced by LC_ALL=locale, or none when locale is
// empty (RunOptions::locale).
std::wstring EnvironmentFor(const std::string& locale) {
    std::wstring block = locale.empty() ? std::wstring() : L"LC_ALL=" + Wide(locale) + L'\0';
    wchar_t* strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1) {
        std::wstring name(entry, wcscspn(entry, L"="));
        for (wchar_t& c : name) {
            c = static_cast<wchar_t>(towupper(c));
        }
        if (name != L"LC_ALL" && name != L"LANGUAGE" && name != L"LC_MESSAGES" && name != L"LANG") {
            block += entry;
            block += L'\0';
        }
    }
    FreeEnvironmentStringsW(strings);
    return block + L'\0';
}

std::string LastError(const char* what) {
    return std::string(what) + " failed, error " + std::to_string(GetLastError());
}

} // namespace

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     const std::filesystem::path& folder, const RunOptions& options) {
    RunResult result;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr, errRead = nullptr,
           errWrite = nullptr;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        result.err = LastError("CreatePipe");
        return result;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE outFile = INVALID_HANDLE_VALUE;
    if (!options.outputFile.empty()) {
        outFile = CreateFileW(options.outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::wstring commandLine = Quote(program.wstring());
    for (const std::string& arg : args) {
        commandLine += L" " + Quote(Wide(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outFile != INVALID_HANDLE_VALUE ? outFile : outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::wstring environment = EnvironmentFor(options.locale);
    const auto start = [&] {
        return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                              environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &process) != 0;
    };
    bool started = false;
    if (options.outputFile.empty() || outFile != INVALID_HANDLE_VALUE) {
        // Wine now and then fails to start a process with ERROR_INTERNAL_ERROR while many start at once (seen on
        // two cores). Nothing ran then, so the start is tried again, a few times; any other failure is reported.
        started = start();
        for (int attempt = 0; !started && GetLastError() == ERROR_INTERNAL_ERROR && attempt < 3; ++attempt) {
            Sleep(200);
            started = start();
        }
    }
    const std::string failure =
        started ? ""
                : LastError(outFile == INVALID_HANDLE_VALUE && !options.outputFile.empty() ? "CreateFileW"
                                                                                           : "CreateProcessW");
    // The child holds its own copies now; without closing ours the reads below would never see the end.
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (outFile != INVALID_HANDLE_VALUE) {
        CloseHandle(outFile);
    }

    std::thread writer(WriteAll, inWrite, started ? options.input.value_or("") : std::string());
    std::thread errors([&result, errRead] { result.err = ReadAll(errRead); });
    result.out = ReadAll(outRead);
    errors.join();
    writer.join();
    if (!started) {
        result.err = failure;
        return result;
    }
    DWORD code = 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.exitCode = static_cast<int>(code);
    return result;
}

} // namespace lexidor::test
