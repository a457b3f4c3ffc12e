// What the end-to-end tests of lexidor.exe ask Windows itself (run under Wine beside the program):
//
//   lexidor_window_probe wait <caption> <seconds>   waits until a visible top-level window has exactly that caption
//                                                  and prints "<client width>x<client height>"; exit code 1 when
//                                                  none appears in time
//   lexidor_window_probe close <caption>            asks that window to close as its title-bar button does
//                                                  (WM_CLOSE); exit code 1 when there is no such window
//   lexidor_window_probe count <caption>            prints how many visible top-level windows have that caption
//
// The caption is UTF-8 on the command line; the probe reads the wide command line, so Czech letters arrive intact.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
    std::wstring caption;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    if (text == search->caption) {
        search->found.push_back(window);
    }
    return TRUE;
}

std::vector<HWND> Windows(const std::wstring& caption) {
    Search search{caption, {}};
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int Usage() {
    std::fputs("usage: lexidor_window_probe wait <caption> <seconds> | close <caption> | count <caption>\n", stderr);
    return 2;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) {
        return Usage();
    }
    const std::wstring command = argv[1];
    const std::wstring caption = argv[2];

    if (command == L"wait" && argc == 4) {
        const long long deadline =
            static_cast<long long>(GetTickCount64()) + 1000LL * std::wcstol(argv[3], nullptr, 10);
        do {
            const std::vector<HWND> found = Windows(caption);
            if (!found.empty()) {
                RECT client{};
                GetClientRect(found.front(), &client);
                std::printf("%ldx%ld\n", client.right - client.left, client.bottom - client.top);
                return 0;
            }
            Sleep(100);
        } while (static_cast<long long>(GetTickCount64()) < deadline);
        std::fputs("no such window\n", stderr);
        return 1;
    }
    if (command == L"close" && argc == 3) {
        const std::vector<HWND> found = Windows(caption);
        if (found.empty()) {
            std::fputs("no such window\n", stderr);
            return 1;
        }
        PostMessageW(found.front(), WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"count" && argc == 3) {
        std::printf("%zu\n", Windows(caption).size());
        return 0;
    }
    return Usage();
}
