#pragma once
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

    // Reads the whole file (following links, never waiting on a FIFO).
    // Raises EFOpenError, naming `shownName` when given, when it cannot be
    // opened, is no regular file or is larger than kMaxTextFile.
    void LoadFromFile(const QString& fileName, const QString& shownName = {});
    // Replaces the file as a whole or not at all: see platform::WriteFile.
    void SaveToFile(const QString& fileName, const QString& shownName = {}) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace platform
