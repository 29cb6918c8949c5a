#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QString>

// The string list, and the whole-file reads and writes it goes through.
namespace platform {

// A list of byte-string lines, read from and written to a text file.
class TStringList {
public:
    int Count() const { return int(lines_.size()); }
    // Raises EStringListError for an index outside 0 .. Count() - 1.
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Clear() { lines_.clear(); }

    // A line ends at CR, LF or CR LF; NUL ends the text; a last line
    // without an end still counts.
    void SetText(const std::string& text);
    // Every line followed by CR LF.
    std::string Text() const;

    // Raises EFOpenError when the file cannot be opened, is no regular file
    // or is larger than kMaxTextFile. Errors name `shownName` when given.
    void LoadFromFile(const QString& fileName, const QString& shownName = {});
    // Replaces the file as a whole or not at all: see WriteWholeFile.
    void SaveToFile(const QString& fileName, const QString& shownName = {}, const QString& ownLink = {}) const;

private:
    std::vector<std::string> lines_;
};

// No text file of ours comes near this; a larger one is refused unread.
constexpr long long kMaxTextFile = 16LL << 20;

// Opens the file for reading without waiting (a FIFO never blocks) and
// closes it again: true only for a regular file that can be read.
bool CanOpenRegularFile(const QString& fileName);

// The whole of a regular file of at most `limit` bytes; nothing when it is
// missing, unreadable, not a regular file or larger.
std::optional<std::string> ReadRegularFile(const QString& fileName, long long limit = kMaxTextFile);

// Where a chain of symbolic links ends, even at a file not there yet.
QString FollowLinks(const QString& fileName);

// Writes `bytes` as the whole content of the file that `fileName` names,
// following symbolic links. Usually a temporary file beside it, given the
// old file's owner, group and mode, takes its place once all of it is
// written. Where that cannot keep the file as it was (another owner, other
// hard links than `ownLink`, a refused rename) the file is written in place,
// and put back as it was if that fails. A character device is written to.
// Raises EFCreateError (naming `shownName`, or `fileName`) when the file
// cannot be created, is read-only, a FIFO, socket or directory; EWriteError
// when writing fails. Either way the old file is left as it was.
void WriteWholeFile(const QString& fileName, const std::string& bytes, const QString& shownName = {},
                    const QString& ownLink = {});

}  // namespace platform
