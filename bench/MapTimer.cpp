// Launches a program and reports how long it takes until its first top-level
// window is mapped on the X display, and its resident memory once shown.
//
//   MapTimer [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
//
// Prints "map_ms=<float> cpu_ms=<float> rss_kb=<int>" and kills the
// program; cpu_ms is the CPU time its threads had used by the map, which
// a busy machine inflates far less than the wall time. The window is
// taken as shown on the first MapNotify of a child of the root window: under
// a bare Xvfb there is no window manager, so a mapped top-level is viewable.
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// CPU time of all the process's threads so far (the scheduler's own
// count, in nanoseconds, first field of each thread's schedstat).
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double runNs = 0;
            if (stat >> runNs) ns += runNs;
        }
        closedir(dir);
    }
    return ns / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    int settleMs = 300;
    int timeoutMs = 10000;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout") && i + 1 < argc)
            timeoutMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        std::fprintf(stderr, "usage: MapTimer [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]\n");
        return 2;
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "MapTimer: cannot open the display\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the selection is in force before the program starts.
    if (xcb_generic_error_t* e =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "MapTimer: cannot watch the root window (%d)\n", e->error_code);
        return 2;
    }

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }

    double mapped = -1;
    double cpu = -1;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0) {
        const int left = timeoutMs - static_cast<int>(NowMs() - start);
        if (left <= 0) break;
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(ev);
                if (m->event == root && !m->override_redirect) {
                    mapped = NowMs() - start;
                    cpu = CpuMs(pid);
                }
            }
            std::free(ev);
            if (mapped >= 0) break;
        }
        if (mapped >= 0) break;
        if (xcb_connection_has_error(c)) break;
        poll(&pfd, 1, left);
    }

    long rss = -1;
    if (mapped >= 0) {
        usleep(static_cast<useconds_t>(settleMs) * 1000);
        rss = RssKb(pid);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(c);
    if (mapped < 0) {
        std::fprintf(stderr, "MapTimer: no window mapped within %d ms\n", timeoutMs);
        return 1;
    }
    std::printf("map_ms=%.2f cpu_ms=%.2f rss_kb=%ld\n", mapped, cpu, rss);
    return 0;
}
