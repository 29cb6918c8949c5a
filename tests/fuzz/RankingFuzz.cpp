// libFuzzer target: any bytes as a ranking file, and as a number for StrToInt.
// Nothing may crash, hang or trip a sanitizer, and a file of 90 or more
// lines that all end in CR LF must be written back as its first 90 lines,
// byte for byte. The game's own store loads it too, enters a result and
// saves: a file that did not load whole (an error, or lines beyond the
// 90th) must then be kept byte for byte as the backup, and no other.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QString>

#include "platform/core/Errors.h"
#include "platform/core/NumbersAndDates.h"
#include "platform/core/StringList.h"
#include "scores/Ranking.h"

namespace {

const QString& WorkDir() {
    static const QString dir = [] {
        // The test command hands us a directory it cleans up; otherwise a
        // memory-backed one when the machine has it: every input is a file.
        if (const char* given = std::getenv("ZELUMO_FUZZ_DIR")) return QString::fromLocal8Bit(given);
        char shm[] = "/dev/shm/zelumo-fuzz-XXXXXX";
        char tmp[] = "/tmp/zelumo-fuzz-XXXXXX";
        const char* made = mkdtemp(shm);
        if (!made) made = mkdtemp(tmp);
        if (!made) std::abort();
        return QString::fromLocal8Bit(made);
    }();
    return dir;
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) std::abort();
}

std::string ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray all = f.readAll();
    return std::string(all.constData(), size_t(all.size()));
}

// The first 90 lines with their CR LF, when the text is made only of lines
// ending in CR LF (no lone CR or LF, no NUL) and has at least 90 of them.
bool FirstNinetyLines(const std::string& text, std::string& out) {
    size_t pos = 0;
    int lines = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of(std::string("\r\n\0", 3), pos);
        if (end == std::string::npos || text[end] != '\r' || end + 1 >= text.size() || text[end + 1] != '\n')
            return false;
        pos = end + 2;
        if (++lines == 90) out = text.substr(0, pos);
    }
    return lines >= 90;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    try {
        const std::int32_t value = platform::StrToInt(bytes);
        (void)value;
    } catch (const platform::EConvertError&) {
    }

    const QString in = WorkDir() + "/in.Rnk";
    const QString out = WorkDir() + "/out.Rnk";
    WriteFile(in, bytes);
    scores::RankingTable table;
    bool loaded = true;
    try {
        scores::LoadRanking(table, in, [] { return std::string("2026/12/14"); });
    } catch (const platform::Exception&) {
        loaded = false;
    }
    for (const auto& level : table)
        for (const auto& entry : level) {
            try {
                (void)platform::StrToInt(entry.Time);
            } catch (const platform::EConvertError&) {
            }
        }

    std::string expected;
    if (FirstNinetyLines(bytes, expected)) {
        if (!loaded) std::abort();
        scores::SaveRanking(table, out);
        if (ReadFile(out) != expected) std::abort();
    }

    const QString game = WorkDir() + "/Zelumo.Rnk";
    QFile::remove(game + ".bak");
    WriteFile(game, bytes);
    scores::RankingStore store(game);
    scores::RankingTable played;
    bool whole = true;
    try {
        store.Load(played, [] { return std::string("2026/12/14"); });
    } catch (const platform::Exception&) {
        whole = false;
    }
    platform::TStringList lines;
    lines.SetText(bytes);
    // More lines than a save writes back, or a NUL hiding the rest of them.
    if (lines.Count() > 90 || bytes.find('\0') != std::string::npos) whole = false;
    // Kept as a backup unless a save of its table gives back its very bytes
    // (other line ends, a last line without one).
    if (whole) {
        scores::SaveRanking(played, out);
        whole = ReadFile(out) == bytes;
    }
    store.Enter(played, 1, 0, "001", "Fuzz", "2026/12/14");
    store.Save(played);  // a writable folder: any failure is a fault
    if (whole == QFile::exists(game + ".bak")) std::abort();
    if (!whole && ReadFile(game + ".bak") != bytes) std::abort();
    platform::TStringList saved;
    saved.SetText(ReadFile(game));
    if (saved.Count() != 90 || saved[30] != "001" || saved[31] != "Fuzz") std::abort();
    return 0;
}
