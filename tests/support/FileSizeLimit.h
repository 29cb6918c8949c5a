#pragma once
#include <signal.h>
#include <sys/resource.h>

namespace testsupport {

// While it lives, no regular file of this process grows past `bytes`: a
// write there fails with EFBIG, as on a disk that is full at that point.
// SIGXFSZ is ignored meanwhile, so the failure comes back as an error.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        rlimit lower = previous_;
        lower.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set() const { return set_; }

private:
    rlimit previous_{};
    sighandler_t handler_ = SIG_DFL;
    bool set_ = false;
};

}  // namespace testsupport
