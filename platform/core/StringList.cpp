/*
 * Holds a text as a list of byte-string lines and moves it to and from files. Loading splits the
 * bytes at line breaks, and saving joins them with CR LF, so a file with other breaks is not
 * written back byte for byte.
 */
#include "platform/core/StringList.h"

#include <QFile>

#include "platform/core/Errors.h"
#include "platform/core/Files.h"

namespace platform {

namespace {

// Replaces the first occurrence only; a pattern without it comes back unchanged.
std::string Replace(std::string pattern, const std::string& what, const std::string& with) {
    const auto at = pattern.find(what);
    if (at != std::string::npos) pattern.replace(at, what.size(), with);
    return pattern;
}

// The folder part of a path and its last name, as bytes.
std::pair<Folder, std::string> Split(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    const int slash = path.lastIndexOf('/');
    if (slash < 0) return {Folder::Current(), path.toStdString()};
    // A slash at position 0 means the root folder, whose name would otherwise be cut to nothing.
    const std::string folder = slash == 0 ? std::string("/") : path.left(slash).toStdString();
    return {Folder::At(folder), path.mid(slash + 1).toStdString()};
}

}  // namespace

const std::string& TStringList::Strings(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (" + std::to_string(index) + ")");
    return lines_[std::size_t(index)];
}

// Reading stops at the first NUL. A break at the end adds no empty line: "a\r\n" gives one line,
// "a\r\n\r\n" gives two.
void TStringList::SetText(const std::string& text) {
    lines_.clear();
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] != '\0') {
        const std::size_t start = i;
        while (i < n && text[i] != '\0' && text[i] != '\r' && text[i] != '\n') ++i;
        lines_.emplace_back(text, start, i - start);
        // CR, LF and CR LF each count as one break, so CR must be tried first.
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
    }
}

// The last line gets a break too, and an empty list gives empty text.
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
    const auto [folder, file] = Split(fileName);
    const FileRead read = ReadFile(folder, file, kMaxTextFile);
    // Thrown before SetText, so a failed load leaves the old lines in place.
    if (!read.complete) throw EFOpenError(Replace("ﾌｧｲﾙ %s は開けません", "%s", name.toStdString()));
    SetText(read.bytes);
}

void TStringList::SaveToFile(const QString& fileName, const QString& shownName) const {
    const auto [folder, file] = Split(fileName);
    WriteFile(folder, file, Text(), (shownName.isEmpty() ? fileName : shownName).toStdString());
}

}  // namespace platform
