// Two things the end-to-end tests need from the X server that xdotool cannot do without a window manager:
//
//   x11_probe close <window-id>   asks a window to close the way a title-bar close button does
//                                 (WM_PROTOCOLS / WM_DELETE_WINDOW). `xdotool windowclose` destroys the window
//                                 instead, which is not a close the program can handle.
//   x11_probe watch               prints "ready", then one line "mapped 0x<id> <name>" for every top-level window
//                                 that is mapped, until killed. The name is read at the moment of mapping, so a
//                                 window that is shown only briefly is still seen.
//   x11_probe keys <utf-8 text>   gives every non-ASCII character of the text a key of its own, for good.
//                                 `xdotool type` otherwise remaps a spare key for each such character and maps it
//                                 back at once; a program that reads the keyboard map after that drops the
//                                 character.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
} // a window may be gone before we read its name

std::string WindowName(Display* dpy, Window w) {
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == utf8) {
        name.assign(reinterpret_cast<const char*>(data), count);
    } else {
        char* plain = nullptr;
        if (XFetchName(dpy, w, &plain) && plain != nullptr) {
            name = plain;
            XFree(plain);
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return name;
}

int Close(Display* dpy, const char* idText) {
    const Window w = std::strtoul(idText, nullptr, 0);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
    if (!sent) {
        std::fprintf(stderr, "x11_probe: could not send WM_DELETE_WINDOW to %s\n", idText);
        return 1;
    }
    return 0;
}

// UTF-8 -> code points; malformed bytes are skipped.
std::vector<unsigned long> CodePoints(const std::string& text) {
    std::vector<unsigned long> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            ++i;
            continue;
        }
        unsigned long cp = length == 1 ? b : b & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) {
            cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

int Keys(Display* dpy, const std::string& text) {
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(dpy, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    auto hasKeysym = [&](KeySym sym) {
        for (int i = 0; i < (maxCode - minCode + 1) * perCode; ++i) {
            if (map[i] == sym) {
                return true;
            }
        }
        return false;
    };
    auto isFree = [&](int code) {
        for (int k = 0; k < perCode; ++k) {
            if (map[(code - minCode) * perCode + k] != NoSymbol) {
                return false;
            }
        }
        return true;
    };
    int next = maxCode;
    int rc = 0;
    for (unsigned long cp : CodePoints(text)) {
        if (cp < 0x80) {
            continue;
        }
        // The keysym X names the character by: Latin-1 keysyms equal their code points, the rest are 0x1000000 + cp.
        KeySym sym = cp < 0x100 ? cp : 0x1000000 + cp;
        if (hasKeysym(sym)) {
            continue;
        }
        while (next >= minCode && !isFree(next)) {
            --next;
        }
        if (next < minCode) {
            std::fprintf(stderr, "x11_probe: no free key left for U+%04lX\n", cp);
            rc = 1;
            break;
        }
        XChangeKeyboardMapping(dpy, next, 1, &sym, 1);
        map[(next - minCode) * perCode] = sym;
        --next;
    }
    XFree(map);
    XSync(dpy, False);
    return rc;
}

int Watch(Display* dpy) {
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == MapNotify) {
            const std::string name = WindowName(dpy, ev.xmap.window);
            std::printf("mapped 0x%lx %s\n", ev.xmap.window, name.c_str());
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!(command == "watch" && argc == 2) && !((command == "close" || command == "keys") && argc == 3)) {
        std::fprintf(stderr, "usage: x11_probe close <window-id> | x11_probe watch | x11_probe keys <text>\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        std::fprintf(stderr, "x11_probe: cannot open display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const int rc = command == "close" ? Close(dpy, argv[2]) : command == "keys" ? Keys(dpy, argv[2]) : Watch(dpy);
    XCloseDisplay(dpy);
    return rc;
}
