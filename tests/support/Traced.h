#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// What RunTraced gives where strace cannot trace the child (not installed,
// ptrace refused).
inline constexpr int kNoTracer = -2;

// Runs `body` in a forked child under an alarm of `seconds`, traced by
// strace with `faults` (say {"-e", "inject=fsync:error=EIO:when=1"}): the
// system calls it names fail or stall for real. `body` starts only once
// strace holds the child. Returns the child's exit code, or 128 + the
// signal that ended it, or kNoTracer.
inline int RunTraced(unsigned seconds, const std::vector<std::string>& faults, const std::function<int()>& body) {
    int go[2];
    if (::pipe(go) != 0) return kNoTracer;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(go[1]);
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(126);
        ::alarm(seconds);
        int code = 125;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(go[0]);
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        std::vector<std::string> args{"strace", "-qq", "-o", "/dev/null", "-p", std::to_string(child)};
        args.insert(args.end(), faults.begin(), faults.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execvp("strace", argv.data());
        ::_exit(127);
    }
    // Until the child is traced.
    bool traced = false;
    for (int i = 0; i < 250 && !traced; ++i) {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("TracerPid:", 0) == 0) traced = std::stol(line.substr(10)) != 0;
        int tracerStatus = 0;
        if (!traced && ::waitpid(tracer, &tracerStatus, WNOHANG) == tracer) break;
        if (!traced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!traced) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::kill(tracer, SIGKILL);
        ::waitpid(tracer, nullptr, 0);
        ::close(go[1]);
        return kNoTracer;
    }
    // strace sets its filters up just after it attaches.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    (void)!::write(go[1], "x", 1);
    ::close(go[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::waitpid(tracer, nullptr, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
