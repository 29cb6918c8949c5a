#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QString>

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

    // Raises EFOpenError when the file cannot be opened.
    void LoadFromFile(const QString& fileName);
    // Replaces the file as a whole or not at all: the lines go to a temporary
    // file beside it, which takes the file's place only once all of it is
    // written. Raises EFCreateError when the file cannot be created (or is
    // read-only) and EWriteError when writing fails; either way the old
    // file is left as it was.
    void SaveToFile(const QString& fileName) const;

private:
    std::vector<std::string> lines_;
};

// Tests make the next saves fail part-way: after `bytes` bytes have gone
// to the temporary file, the write reports an error. Nothing resets it.
void SetSaveWriteLimitForTesting(std::optional<long long> bytes);

}  // namespace platform
