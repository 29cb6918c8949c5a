/*
 * Turns end signals into an ordinary event-loop callback through a socket pair, since little may
 * be done safely inside a signal handler.
 */
#include "platform/core/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <QSocketNotifier>

namespace platform {

namespace {

// The loop reads end 0 and the signal handler writes end 1; -1 means not set up yet.
int wake[2] = {-1, -1};

extern "C" void Caught(int signal) {
    // write may change errno under the code that was interrupted.
    const int saved = errno;
    const char byte = char(signal);
    // A full socket already holds a wake-up; dropping this one is fine.
    (void)!::write(wake[1], &byte, 1);
    errno = saved;
}

}  // namespace

void OnEndSignals(QObject* context, std::function<void()> handler) {
    if (wake[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wake) != 0) return;
    auto* notifier = new QSocketNotifier(wake[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char bytes[64];
        // Drains the socket, so signals that pile up before the loop wakes cost one handler call.
        while (::read(wake[0], bytes, sizeof bytes) > 0) {
        }
        handler();
    });
    // Installed last, so Caught never runs before the socket exists.
    struct sigaction action {};
    action.sa_handler = Caught;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace platform
