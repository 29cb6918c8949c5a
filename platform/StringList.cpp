#include "platform/StringList.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/Errors.h"

namespace platform {

namespace {

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string Replace(std::string pattern, const std::string& what, const std::string& with) {
    const auto at = pattern.find(what);
    if (at != std::string::npos) pattern.replace(at, what.size(), with);
    return pattern;
}

[[noreturn]] void CannotCreate(const QString& fileName) {
    throw EFCreateError(Replace("ﾌｧｲﾙ %s を作成できません", "%s", Utf8(fileName)));
}

[[noreturn]] void CannotWrite() { throw EWriteError("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"); }

QByteArray Native(const QString& fileName) { return QFile::encodeName(fileName); }

// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads to the end; false on an error or when there is more than `limit`.
bool ReadAll(int fd, long long limit, std::string& out) {
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (qint64(out.size()) + n > limit) return false;
        out.append(chunk, std::size_t(n));
    }
}

// Writes all of `size` bytes at `offset`.
bool WriteAllAt(int fd, const char* data, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// A renamed temporary file can stand in for the old one only where it is
// the old file's one name (or the other is `ownLink`) and belongs to us, or
// we may give it away.
bool Replaceable(const struct stat& st, const QString& ownLink) {
    nlink_t links = st.st_nlink;
    struct stat other {};
    if (!ownLink.isEmpty() && ::lstat(Native(ownLink).constData(), &other) == 0 && other.st_dev == st.st_dev &&
        other.st_ino == st.st_ino)
        --links;
    if (links > 1) return false;
    return ::geteuid() == 0 || st.st_uid == ::geteuid();
}

bool FolderTakesFiles(const QByteArray& path) {
    const int slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    return ::access(folder.constData(), W_OK | X_OK) == 0;
}

// Gives the temporary file the old one's owner, group, mode and special
// bits; false where the system will not have it so.
bool TakeOver(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fstat(fd, &now) != 0) return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Truncate, write, sync, as a plain save does; but room is asked for first,
// and the old content goes back when the write fails part-way.
void WriteInPlace(const QByteArray& path, const std::string& text, const QString& name) {
    const Fd fd(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) CannotCreate(name);
    std::optional<std::string> old = ReadRegularFile(QFile::decodeName(path));
    if (old && off_t(old->size()) != st.st_size) old.reset();
    if (off_t(text.size()) > st.st_size) {
        const int err = ::posix_fallocate(fd.get(), 0, off_t(text.size()));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) CannotWrite();
    }
    if (WriteAllAt(fd.get(), text.data(), text.size(), 0) && ::ftruncate(fd.get(), off_t(text.size())) == 0 &&
        ::fsync(fd.get()) == 0)
        return;
    if (old && WriteAllAt(fd.get(), old->data(), old->size(), 0)) {
        (void)!::ftruncate(fd.get(), off_t(old->size()));
        ::fsync(fd.get());
    }
    CannotWrite();
}

// A character device takes the text as a stream; it is never replaced.
void WriteDevice(const QByteArray& path, const std::string& text, const QString& name) {
    const Fd fd(::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) CannotCreate(name);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) CannotWrite();
        done += std::size_t(n);
    }
}

}  // namespace

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (" + std::to_string(index) + ")");
    return lines_[std::size_t(index)];
}

void TStringList::SetText(const std::string& text) {
    lines_.clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] != '\0') {
        const std::size_t start = i;
        while (i < n && text[i] != '\0' && text[i] != '\r' && text[i] != '\n') ++i;
        lines_.emplace_back(text, start, i - start);
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
}

std::string TStringList::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStringList::LoadFromFile(const QString& fileName, const QString& shownName) {
    const QString name = shownName.isEmpty() ? fileName : shownName;
    const std::optional<std::string> bytes = ReadRegularFile(fileName, kMaxTextFile);
    if (!bytes) throw EFOpenError(Replace("ﾌｧｲﾙ %s は開けません", "%s", Utf8(name)));
    SetText(*bytes);
}

void TStringList::SaveToFile(const QString& fileName, const QString& shownName, const QString& ownLink) const {
    WriteWholeFile(fileName, Text(), shownName, ownLink);
}

bool CanOpenRegularFile(const QString& fileName) {
    const Fd fd(::open(Native(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadRegularFile(const QString& fileName, long long limit) {
    const Fd fd(::open(Native(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return {};
    std::string bytes;
    if (!ReadAll(fd.get(), limit, bytes)) return {};
    return bytes;
}

QString FollowLinks(const QString& fileName) {
    std::string path = Native(fileName).toStdString();
    // As many links as the kernel follows; a loop ends at its last name.
    for (int i = 0; i < 40; ++i) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || n >= ssize_t(sizeof target)) break;
        std::string next(target, std::size_t(n));
        if (next.front() != '/') {
            const auto slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = std::move(next);
    }
    return QFile::decodeName(QByteArray::fromStdString(path));
}

void WriteWholeFile(const QString& fileName, const std::string& text, const QString& shownName,
                    const QString& ownLink) {
    const QString name = shownName.isEmpty() ? fileName : shownName;
    const QString target = FollowLinks(fileName);
    const QByteArray native = Native(target);

    struct stat st {};
    const bool exists = ::stat(native.constData(), &st) == 0;
    if (exists) {
        if (S_ISCHR(st.st_mode)) return WriteDevice(native, text, name);
        if (!S_ISREG(st.st_mode)) CannotCreate(name);
        // A read-only file stays as it is, whoever runs us (root ignores modes).
        if (!(st.st_mode & S_IWUSR)) CannotCreate(name);
        // So does a file in a read-only folder, even where we could write
        // the file itself.
        if (!FolderTakesFiles(native)) CannotCreate(name);
        if (!Replaceable(st, ownLink)) return WriteInPlace(native, text, name);
    }

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen here: QSaveFile::commit()
    // would otherwise put a half-written file in place when only its final
    // flush fails (a full disk), and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) CannotCreate(name);
    if (exists && !TakeOver(file.handle(), st)) {
        file.cancelWriting();
        file.commit();
        return WriteInPlace(native, text, name);
    }

    const qint64 size = qint64(text.size());
    // commit() syncs too but ignores a failure; where the disk reports being
    // full only then, the old file must stay.
    if (file.write(text.data(), size) != size || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit();  // removes the temporary file
        CannotWrite();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError) CannotWrite();
        // The folder refuses the rename (another user's file in a sticky
        // folder, a file mounted over): the file itself may still take it.
        if (exists && ::access(native.constData(), W_OK) == 0) return WriteInPlace(native, text, name);
        CannotCreate(name);
    }
}

}  // namespace platform
