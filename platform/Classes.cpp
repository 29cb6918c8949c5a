#include "platform/Classes.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

#include "platform/Errors.h"

namespace platform {

namespace {

std::optional<long long>& WriteLimit() {
    static std::optional<long long> limit;
    return limit;
}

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

}  // namespace

void SetSaveWriteLimitForTesting(std::optional<long long> bytes) { WriteLimit() = bytes; }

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

void TStringList::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Replace("ﾌｧｲﾙ %s は開けません", "%s", Utf8(fileName)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(Replace("ﾌｧｲﾙ %s は開けません", "%s", Utf8(fileName)));
    SetText(std::string(bytes.constData(), std::size_t(bytes.size())));
}

void TStringList::SaveToFile(const QString& fileName) const {
    // A read-only file stays as it is, whoever runs us (root ignores modes).
    const QFileInfo existing(fileName);
    if (existing.exists() && existing.isFile() && !(existing.permissions() & QFileDevice::WriteOwner))
        CannotCreate(fileName);

    QSaveFile file(fileName);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a failing write is seen here: QSaveFile::commit()
    // would otherwise put a half-written file in place when only its final
    // flush fails (a full disk), and report success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) CannotCreate(fileName);

    const std::string text = Text();
    qint64 size = qint64(text.size());
    const bool limited = WriteLimit() && *WriteLimit() < size;
    if (limited) size = *WriteLimit();
    // commit() syncs too but ignores a failure; where the disk reports being
    // full only then, the old file must stay.
    if (file.write(text.data(), size) != size || limited || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        file.commit();  // removes the temporary file
        CannotWrite();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError) CannotWrite();
        CannotCreate(fileName);
    }
}

}  // namespace platform
