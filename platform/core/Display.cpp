#include "platform/core/Display.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Connects to a local socket and hangs up: something is listening there.
// An abstract name starts with '\0'.
bool UnixSocketAnswers(std::string_view path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] == '\0' ? 0 : 1));
    const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return answered;
}

bool TcpAnswers(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool answered = false;
    for (addrinfo* a = found; a && !answered; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        answered = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return answered;
}

// An X display name as libxcb reads it: [protocol/][host]:number[.screen].
// No host (or "unix") is the local socket, abstract or in /tmp/.X11-unix;
// any other host is TCP port 6000 + number.
bool XDisplayAnswers(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '/') {
        // A socket path, as launchd hands out, possibly with ":number" after it.
        const auto colon = name.rfind(':');
        return UnixSocketAnswers(name) || (colon != std::string::npos && UnixSocketAnswers(name.substr(0, colon)));
    }
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = name.substr(0, colon);
    std::string protocol;
    if (const auto slash = host.find('/'); slash != std::string::npos) {
        protocol = host.substr(0, slash);
        host.erase(0, slash + 1);
    }
    const std::string rest = name.substr(colon + 1);
    const std::string digits = rest.substr(0, rest.find('.'));
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::stoi(digits);
    if (protocol != "unix" && !host.empty() && host != "unix") {
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        return TcpAnswers(host, 6000 + number);
    }
    const std::string path = "/tmp/.X11-unix/X" + digits;
    return UnixSocketAnswers(std::string(1, '\0') + path) || UnixSocketAnswers(path);
}

// A Wayland display as libwayland finds it: a path, or a name in
// XDG_RUNTIME_DIR ("wayland-0" when none is given).
bool WaylandDisplayAnswers(const std::string& name) {
    const std::string socketName = name.empty() ? "wayland-0" : name;
    if (socketName[0] == '/') return UnixSocketAnswers(socketName);
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return !runtime.empty() && UnixSocketAnswers(runtime + "/" + socketName);
}

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

}  // namespace

std::string NoDisplayMessage(int argc, char** argv) {
    // As in Qt, -platform on the command line wins over QT_QPA_PLATFORM.
    std::string platforms = Env("QT_QPA_PLATFORM");
    std::string platformSource = "QT_QPA_PLATFORM=" + platforms;
    std::string xDisplay = Env("DISPLAY");
    std::string xSource = "DISPLAY";
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform") {
            platforms = argv[i + 1];
            platformSource = "-platform " + platforms;
        } else if (arg == "-display") {
            xDisplay = argv[i + 1];
            xSource = "-display";
        }
    }

    // Which kinds of display the platforms asked for need; without a
    // request, Qt picks X11 or Wayland by what the session offers.
    bool x11 = platforms.empty();
    bool wayland = platforms.empty() && (!Env("WAYLAND_DISPLAY").empty() || !Env("WAYLAND_SOCKET").empty());
    if (!platforms.empty()) {
        std::string_view list = platforms;
        while (!list.empty()) {
            const auto end = list.find(';');
            std::string_view name = list.substr(0, end);
            name = name.substr(0, name.find(':'));  // plugin options follow a colon
            if (name == "xcb")
                x11 = true;
            else if (name.substr(0, 7) == "wayland")
                wayland = true;
            else if (!name.empty())
                return {};  // offscreen, minimal, eglfs, vnc ...: Qt's own business
            list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        }
    }

    // A compositor that started us may hand over its connection instead.
    const std::string waylandDisplay = Env("WAYLAND_DISPLAY");
    if (wayland && (!Env("WAYLAND_SOCKET").empty() || WaylandDisplayAnswers(waylandDisplay))) return {};
    if (x11 && XDisplayAnswers(xDisplay)) return {};

    std::string x;
    if (!x11)
        x = "DISPLAY is not tried";
    else if (xDisplay.empty())
        x = "DISPLAY is not set";
    else
        x = "nothing answers at " + xSource + "=" + Quoted(xDisplay);
    std::string w;
    if (!wayland && !platforms.empty())
        w = "WAYLAND_DISPLAY is not tried";
    else if (waylandDisplay.empty())
        w = wayland ? "WAYLAND_DISPLAY is not set and nothing answers at \"wayland-0\"" : "WAYLAND_DISPLAY is not set";
    else if (waylandDisplay[0] != '/' && Env("XDG_RUNTIME_DIR").empty())
        w = "WAYLAND_DISPLAY=" + Quoted(waylandDisplay) + " but XDG_RUNTIME_DIR is not set";
    else
        w = "nothing answers at WAYLAND_DISPLAY=" + Quoted(waylandDisplay);
    std::string line = "no display to open a window on: " + x + ", " + w;
    if (!platforms.empty()) line += " (" + platformSource + ")";
    return line + ".";
}

}  // namespace platform
