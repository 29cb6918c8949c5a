// The check made before the application object exists: which displays
// count, and the one line said when none answers. Displays here are
// listening sockets of the test's own, where X and Wayland put theirs.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Display.h"

namespace {

// A listening socket; -1 where the address is taken. Not listening, it
// holds the address for nobody to answer on: a caller is refused, and no
// other process (another case of this suite running beside) can take it.
int Listen(const sockaddr* address, socklen_t length, bool listening) {
    // Non-blocking, so that the accept loop in HangUp ends with an error once nobody is queued,
    // where a blocking socket would hang the suite there.
    const int fd = socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // listen runs only after bind has succeeded. On failure the descriptor is closed here, so a
    // caller that tries hundreds of numbers leaks none.
    if (bind(fd, address, length) != 0 || (listening && listen(fd, 4) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Takes either a path in the file system or, with a NUL as first byte, a name in Linux's abstract
// namespace, which leaves no file behind. The bytes must fit in sun_path.
int ListenUnix(const std::string& path, bool listening = true) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    // An abstract name is every byte the length covers, so a NUL counted at its end would make it
    // another name, which no X client asks for. A file path does count its terminator. For display
    // 5000 the abstract name is 1 + 20 bytes, giving offsetof + 21.
    return Listen(reinterpret_cast<sockaddr*>(&a),
                  socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] == '\0' ? 0 : 1)), listening);
}

// Bound to loopback only, so nothing outside the machine can reach it. The constructor passes
// ports 6100 to 6399, well inside the 16 bits kept.
int ListenTcp(int port, bool listening) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Listen(reinterpret_cast<sockaddr*>(&a), sizeof a, listening);
}

// Display 5000 gives /tmp/.X11-unix/X5000. The same text serves as the file to look for and,
// behind a NUL, as the abstract name.
std::string XSocket(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

// Display numbers: one a server of ours answers on (abstract socket, as
// Xorg and Xvfb open first), one nothing answers on, held so for the
// suite's life.
class Displays {
public:
    // Finds free addresses by trying to bind them. Nothing is thrown when a search runs out: the
    // number stays -1 and Ready reports it.
    Displays() {
        // Starting from the process id keeps suites running side by side mostly apart: pid 12345
        // starts at 5345. The latest start is 7999, which still leaves 1001 numbers to try. A
        // clash is harmless, as bind refuses the second taker and the loop moves on.
        for (int n = 5000 + getpid() % 3000; n < 9000 && (x_ < 0 || xFree_ < 0); ++n) {
            // A socket file here may be another server's, even with the abstract name free. Taking
            // the number could then let that server answer where nothing should.
            if (access(XSocket(n).c_str(), F_OK) == 0) continue;
            // The first number won listens and becomes x_. The next is only bound and becomes
            // xFree_, so the two always differ.
            const int fd = ListenUnix(std::string(1, '\0') + XSocket(n), x_ < 0);
            if (fd < 0) continue;
            if (x_ < 0) {
                x_ = n;
                fds_.push_back(fd);
            } else {
                xFree_ = n;
                held_.push_back(fd);
            }
        }
        // X over TCP puts display n at port 6000 + n, so display 100 is port 6100. The roles are
        // handed out as above: first the listener, then the held one.
        for (int n = 100; n < 400 && (tcp_ < 0 || tcpFree_ < 0); ++n) {
            const int fd = ListenTcp(6000 + n, tcp_ < 0);
            if (fd < 0) continue;
            if (tcp_ < 0) {
                tcp_ = n;
                fds_.push_back(fd);
            } else {
                tcpFree_ = n;
                held_.push_back(fd);
            }
        }
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char dir[] = "/tmp/zelumo-display.XXXXXX";
        if (mkdtemp(dir)) run_ = dir;
        const int fd = ListenUnix(run_ + "/wayland-0");
        if (fd >= 0) fds_.push_back(fd);
    }
    // Closing frees the abstract names and ports, but a socket bound to a path leaves its file.
    // That must go first, since rmdir removes only an empty folder.
    ~Displays() {
        for (int fd : fds_) close(fd);
        for (int fd : held_) close(fd);
        unlink((run_ + "/wayland-0").c_str());
        rmdir(run_.c_str());
    }
    // Hangs up on whoever called: a full backlog would hold the next caller.
    void HangUp() const {
        // Only the listening sockets can have callers, so held_ is left out.
        for (int fd : fds_)
            for (int c; (c = accept(fd, nullptr, nullptr)) >= 0;) close(c);
    }
    // Three listeners (X, TCP, Wayland) and two held addresses. The counts matter because the
    // Wayland socket has no number of its own that would show its failure.
    bool Ready() const {
        return x_ >= 0 && xFree_ >= 0 && tcp_ >= 0 && tcpFree_ >= 0 && fds_.size() == 3 && held_.size() == 2;
    }

    // {x}, {xfree}, {tcp}, {tcpfree} and {run} replaced.
    std::string Fill(std::string s) const {
        // With x_ at 5345, ":{x}.0" becomes ":5345.0". The braces are part of each key, so "{x}"
        // does not match inside "{xfree}".
        const std::pair<const char*, std::string> keys[] = {{"{xfree}", std::to_string(xFree_)},
                                                            {"{x}", std::to_string(x_)},
                                                            {"{tcpfree}", std::to_string(tcpFree_)},
                                                            {"{tcp}", std::to_string(tcp_)},
                                                            {"{run}", run_}};
        // Each search starts again from the front. It ends because the values are numbers and a
        // folder path, none of which holds a key.
        for (const auto& [key, value] : keys)
            for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
                s.replace(at, std::strlen(key), value);
        return s;
    }

private:
    // Display numbers, -1 until found.
    int x_ = -1, xFree_ = -1, tcp_ = -1, tcpFree_ = -1;
    std::string run_;
    // The sockets that listen; HangUp accepts on these.
    std::vector<int> fds_;
    // Bound but not listening, kept open only so that the addresses stay taken.
    std::vector<int> held_;
};

// One run of the check. Values, arguments and the expected text may hold the placeholders of
// Displays::Fill, because the cases are built before the sockets exist and their numbers are
// known.
struct DisplayCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::map<std::string, std::string> env;  // everything else unset
    std::vector<std::string> args;
    const char* says;  // nullptr: a display answers; else a part of the line
};

// Cleared before and after each case. A variable that a new case sets must be added here, or its
// value leaks into the cases that follow.
const char* const kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"};

// The sockets are opened once and shared by all cases, while the environment is saved, emptied and
// put back around each one.
class DisplayCheck : public ::testing::TestWithParam<DisplayCase> {
protected:
    static void SetUpTestSuite() { displays_ = new Displays; }
    static void TearDownTestSuite() {
        delete displays_;
        displays_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a missing socket is not
        // mistaken for a wrong message.
        ASSERT_TRUE(displays_->Ready()) << "could not open the test's own display sockets";
        for (const char* v : kVariables) {
            // Copied before unsetenv, after which the pointer may no longer be used. A variable
            // set to an empty string is saved too, as it differs from one not set.
            if (const char* value = std::getenv(v)) saved_[v] = value;
            unsetenv(v);
        }
    }
    void TearDown() override {
        // The case may have left connections queued, and the backlog is only 4 for the whole
        // suite.
        displays_->HangUp();
        // A variable that was unset before the case has no entry in saved_, so restoring alone
        // would leave the case's value behind.
        for (const char* v : kVariables) unsetenv(v);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    static Displays* displays_;

private:
    std::map<std::string, std::string> saved_;
};
Displays* DisplayCheck::displays_ = nullptr;

TEST_P(DisplayCheck, OpensOrSaysWhatIsMissing) {
    const DisplayCase& c = GetParam();
    for (const auto& [name, value] : c.env) setenv(name.c_str(), displays_->Fill(value).c_str(), 1);
    std::vector<std::string> args = {"Zelumo"};
    for (const std::string& a : c.args) args.push_back(displays_->Fill(a));
    // The pointers lead into the strings of args, so args must be complete first: a later
    // push_back could move them.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Ends the array as main's does; the count passed on leaves it out.
    argv.push_back(nullptr);

    const std::string line = platform::NoDisplayMessage(int(args.size()), argv.data());
    if (!c.says) {
        EXPECT_EQ(line, "");
        return;
    }
    // The expected part is filled in as well, since the message quotes the real number. Whatever
    // the case, the message must name both variables and stay on one line.
    EXPECT_NE(line.find(displays_->Fill(c.says)), std::string::npos) << line;
    EXPECT_NE(line.find("DISPLAY"), std::string::npos) << line;
    EXPECT_NE(line.find("WAYLAND_DISPLAY"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// Pairs to keep in step: WaylandUnnamed finds nothing although a socket waits in the runtime
// folder, while WaylandOnlyFindsItsDefault, with the same folder and the platform asked for, finds
// wayland-0 there.
INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayCheck,
    ::testing::Values(
        DisplayCase{"NothingSet", {}, {}, "DISPLAY is not set, WAYLAND_DISPLAY is not set"},
        DisplayCase{"LocalX", {{"DISPLAY", ":{x}"}}, {}, nullptr},
        DisplayCase{"LocalXWithScreen", {{"DISPLAY", ":{x}.0"}}, {}, nullptr},
        DisplayCase{"LocalXNamedUnix", {{"DISPLAY", "unix:{x}"}}, {}, nullptr},
        DisplayCase{"MistypedNumber", {{"DISPLAY", ":{xfree}"}}, {}, "nothing answers at DISPLAY=\":{xfree}\""},
        DisplayCase{"NoNumber", {{"DISPLAY", "localhost"}}, {}, "nothing answers at DISPLAY=\"localhost\""},
        DisplayCase{"XOverTcp", {{"DISPLAY", "localhost:{tcp}"}}, {}, nullptr},
        DisplayCase{"NothingOnTcp", {{"DISPLAY", "127.0.0.1:{tcpfree}.0"}}, {}, "nothing answers at DISPLAY"},
        DisplayCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "{run}"}}, {}, nullptr},
        DisplayCase{"WaylandByPath", {{"WAYLAND_DISPLAY", "{run}/wayland-0"}}, {}, nullptr},
        DisplayCase{"WaylandGone",
                    {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    {},
                    "nothing answers at WAYLAND_DISPLAY=\"wayland-9\""},
        DisplayCase{"WaylandWithoutRuntimeDir", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, "XDG_RUNTIME_DIR is not set"},
        DisplayCase{"WaylandHandedOver", {{"WAYLAND_SOCKET", "3"}}, {}, nullptr},
        // Qt looks for Wayland only where the session names it.
        DisplayCase{"WaylandUnnamed", {{"XDG_RUNTIME_DIR", "{run}"}}, {}, "WAYLAND_DISPLAY is not set"},
        DisplayCase{"EitherWillDo",
                    {{"DISPLAY", ":{xfree}"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    {},
                    nullptr},
        DisplayCase{"XByArgument", {}, {"-display", ":{x}"}, nullptr},
        // Platforms that need no display are Qt's business.
        DisplayCase{"Offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, nullptr},
        DisplayCase{"OffscreenByArgument", {}, {"-platform", "offscreen"}, nullptr},
        DisplayCase{"ArgumentBeforeVariable",
                    {{"QT_QPA_PLATFORM", "offscreen"}},
                    {"--platform", "xcb"},
                    "DISPLAY is not set, WAYLAND_DISPLAY is not tried (-platform xcb)"},
        DisplayCase{"XcbOnly",
                    {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    {},
                    "WAYLAND_DISPLAY is not tried (QT_QPA_PLATFORM=xcb)"},
        DisplayCase{"WaylandOnly", {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":{x}"}}, {}, "DISPLAY is not tried"},
        DisplayCase{"WaylandOnlyFindsItsDefault",
                    {{"QT_QPA_PLATFORM", "wayland-egl"}, {"XDG_RUNTIME_DIR", "{run}"}},
                    {},
                    nullptr},
        DisplayCase{"PlatformOptions", {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":{x}"}}, {}, nullptr},
        DisplayCase{"PlatformList", {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":{x}"}}, {}, nullptr}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

}  // namespace
