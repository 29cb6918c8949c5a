#pragma once
#include <cerrno>
#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// What a child that ends with neither code nor signal of its own gives: an
// exception that escaped its body.
inline constexpr int kChildThrew = 125;

// Runs `body` in a forked child under an alarm of `seconds` (none for 0), so
// that a child that would hang ends, as 128 + SIGALRM, and waits for it.
// Returns the child's exit code (`body`'s result), or 128 + the signal that
// ended it. The child leaves by _exit: no test ends twice.
inline int RunInChild(unsigned seconds, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::alarm(seconds);
        int code = kChildThrew;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
