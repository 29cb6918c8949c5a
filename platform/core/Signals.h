#pragma once
#include <functional>

class QObject;

namespace platform {

// SIGTERM, SIGHUP and SIGINT no longer end the process at once: `handler`
// runs from the event loop instead (the signal handler only writes a byte
// to a socket the loop watches). Once per process; `context` owns the watch.
void OnEndSignals(QObject* context, std::function<void()> handler);

}  // namespace platform
