#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

// What every file job shares: a descriptor that closes itself, whole reads
// and writes, and the two errors a save can raise. Not for use outside
// platform/files.
namespace platform::files {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(Fd&& other) noexcept : fd_(other.Release()) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Opens a folder to look names up in (O_PATH): no read right needed.
int OpenFolderAt(int at, const char* path);

bool SameFile(const struct stat& a, const struct stat& b);

// Reads to the end; false on an error or past `limit` bytes.
bool ReadAll(int fd, long long limit, std::string& out);
// Reads `size` bytes from offset 0; false when fewer came.
bool ReadAllAt(int fd, std::size_t size, std::string& out);
bool WriteAll(int fd, const std::string& bytes);
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, std::size_t* written = nullptr);

// fsync of the folder `folder` holds names in (an O_PATH handle will do).
bool SyncFolder(int folder);

// The path through which the system reopens a descriptor.
std::string DescriptorPath(int fd);

[[noreturn]] void CannotCreate(const std::string& shownName);
[[noreturn]] void CannotWrite();

}  // namespace platform::files
