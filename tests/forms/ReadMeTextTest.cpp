/*
 * Checks the read-me text by position: its total size, the boxed header, where each section starts
 * and ends, and the sliding-puzzle figures drawn inside the longest section. The tests take their
 * lines from the same split at line feeds, so adding or removing one line shifts the expected
 * numbers of what follows. Widths are counted in Shift_JIS bytes, where kanji take two and
 * half-width katakana one.
 */
#include <gtest/gtest.h>

#include <QStringConverter>
#include <QStringList>

#include "forms/dialogs/ReadMeText.h"

namespace {

QStringList Lines() { return ReadMeText().split(u'\n'); }

// Line n, counted from 1 as a reader does.
QString Line(int n) { return Lines().value(n - 1); }

// Returns the encoded length and reports through ok whether every character had an encoding. A
// heading such as 《ﾌｧｲﾙの説明》 counts 4 half-width and 5 full-width characters, so 14 bytes.
int Cp932Width(const QString& line, bool* ok) {
    QStringEncoder encoder("Shift_JIS");
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function
    // returns int.
    EXPECT_TRUE(encoder.isValid());
    const QByteArray bytes = encoder.encode(line);
    *ok = !encoder.hasError();
    return int(bytes.size());
}

}  // namespace

TEST(ReadMeText, SeventyOneLinesOfAtMost59Bytes) {
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 71);
    for (int i = 0; i < lines.size(); ++i) {
        bool ok = false;
        EXPECT_LE(Cp932Width(lines[i], &ok), 59) << "line " << i + 1;
        EXPECT_TRUE(ok) << "line " << i + 1 << " does not encode";
        EXPECT_FALSE(lines[i].contains(u'\r') || lines[i].contains(u'\t')) << "line " << i + 1;
    }
}

TEST(ReadMeText, HeaderBox) {
    for (int n = 1; n <= 5; ++n) {
        bool ok = false;
        EXPECT_EQ(Cp932Width(Line(n), &ok), 58) << "line " << n;
        EXPECT_TRUE(Line(n).startsWith(QStringLiteral("//")) && Line(n).endsWith(QStringLiteral("//"))) << n;
    }
    // 2 + 54 + 2 gives the 58 bytes required of the header lines above.
    EXPECT_EQ(Line(1), QStringLiteral("//") + QString(54, u'=') + QStringLiteral("//"));
    EXPECT_EQ(Line(5), Line(1));
    EXPECT_TRUE(Line(2).contains(QStringLiteral("Zelumo")));
    EXPECT_TRUE(Line(3).contains(QStringLiteral("Version")) && Line(3).contains(QStringLiteral("1.00")));
    EXPECT_TRUE(Line(4).contains(QStringLiteral("Nuvrak Software")));
    EXPECT_TRUE(Line(6).isEmpty());
}

TEST(ReadMeText, SectionsInOrder) {
    const struct {
        int line;
        const char* heading;
        int last;  // the section's last line; an empty line follows
    } sections[] = {
        {7, "《はじめに》", 9},
        {11, "《要るもの》", 14},
        {16, "《ﾌｧｲﾙの説明》", 19},
        {21, "《ゲームの仕方》", 23},
        {25, "《レベルの解説》", 28},
        {30, "《テクニック》", 32},
        {34, "《どうしても解けない人は》", 61},
        {63, "《言わなくてもわかってるだろうけど》", 66},
    };
    // Line() gives an empty string past the end of the text, so the checks for non-empty lines
    // also catch a text that stops early.
    for (const auto& s : sections) {
        EXPECT_EQ(Line(s.line), QString::fromUtf8(s.heading));
        EXPECT_FALSE(Line(s.line + 1).isEmpty()) << s.heading;
        EXPECT_FALSE(Line(s.last).isEmpty()) << s.heading;
        EXPECT_TRUE(Line(s.last + 1).isEmpty()) << s.heading;
    }
    EXPECT_TRUE(Line(12).contains(QStringLiteral("PC")));
    EXPECT_TRUE(Line(13).contains(QStringLiteral("95")) && Line(13).contains(QStringLiteral("98")) &&
                Line(13).contains(QStringLiteral("NT")));
    const char* files[] = {"Zelumo.exe：", "Zelumo.txt：", "Zelumo.rnk："};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Line(17 + i).trimmed().startsWith(QString::fromUtf8(files[i]))) << files[i];
    EXPECT_TRUE(Line(22).contains(QStringLiteral("Zelumo.exe")));
    EXPECT_TRUE(Line(23).contains(QStringLiteral("Option")));
    const char* levels[] = {"Easy", "Normal", "Hard"};
    for (int i = 0; i < 3; ++i) {
        const QString line = Line(26 + i).trimmed();
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(levels[i]))) << levels[i];
        EXPECT_TRUE(line.contains(QStringLiteral("...."))) << levels[i];
    }
}

TEST(ReadMeText, FiguresAsDrawn) {
    const struct {
        const char* title;
        const char* top;
        const char* second;
    } figures[] = {
        {"（図Ⅰ）", "[1][2][3][X]", "[ ][Y][Z][4]"},
        {"（図Ⅱ）", "[2][3][X][4]", "[1][Y][Z][ ]"},
        {"（図Ⅲ）", "[2][3][ ][4]", "[1][Y][X][Z]"},
        {"（図Ⅳ）", "[1][2][3][4]", "[ ][Y][X][Z]"},
    };
    const QStringList lines = Lines();
    // Starts at the heading line of the section that holds the figures; each title must then come
    // after the one before it.
    int previous = 34;
    for (const auto& f : figures) {
        // Matches a whole line, indent included. A title that is not found gives -1, so at + 1 is
        // 0 and the order check below stops the test before any indexing.
        const int at = int(lines.indexOf(QStringLiteral("　　") + QString::fromUtf8(f.title)));
        ASSERT_GT(at + 1, previous) << f.title;
        ASSERT_LE(at + 3, 61) << f.title;
        previous = at + 1;
        const QString top = QStringLiteral("　　") + QString::fromUtf8(f.top);
        const QString second = QStringLiteral("　　") + QString::fromUtf8(f.second);
        EXPECT_EQ(lines[at + 1], top) << f.title;
        // The instruction follows the second row on its line.
        EXPECT_TRUE(lines[at + 2].startsWith(second)) << f.title;
        // Requires at least three characters after the second row, so bare padding of two does not
        // pass as an instruction.
        EXPECT_GT(lines[at + 2].size(), second.size() + 2) << f.title;
    }
    const int hint = int(lines.indexOf(QStringLiteral("　　[11][12][  ][15]")));
    ASSERT_GT(hint + 1, previous);
    EXPECT_EQ(lines.value(hint + 1), QStringLiteral("　　[10][ 9][13][14]"));
    // hint counts from 0, so hint + 2 is the reader's number of the second row, which must stay
    // within the section.
    EXPECT_LE(hint + 2, 61);
}
