/*
 * Checks the helpers that hold lines of text, load and save them, read integers, format dates and
 * convert between code page 932 bytes and QString. Tables of cases feed parameterised tests, one
 * input and its expected result at a time. The file tests work in a temporary directory, where a
 * relative name given to the list and the Path used for checking reach the same file. Tests of
 * failing saves look at three things: the exception and its message, the old bytes, and the
 * directory listing. Where file modes must count, the save runs in a child process that has given
 * up root and reports through its exit code.
 */
#include <gtest/gtest.h>

#include "support/ErrorCapture.h"

#include <grp.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <vector>

#include <QFile>

#include "platform/core/Ansi.h"
#include "platform/core/Errors.h"
#include "platform/core/NumbersAndDates.h"
#include "platform/core/StringList.h"
#include "support/Child.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using platform::TStringList;

namespace {

// Copies the list out through Count and the index operator, so a test can compare all lines at
// once. An empty list gives an empty vector.
std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

using testsupport::MessageOf;

// ---- line splitting -------------------------------------------------------

struct SplitCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // A std::string rather than a C string, because some cases hold a NUL in the middle. Those
    // literals need the s suffix, or they would be cut at the NUL before the test starts.
    std::string text;
    std::vector<std::string> lines;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// CR LF counts as one end, while CR or LF in any other order counts singly: "a\n\rb" gives a, an
// empty line and b. An end after the last line adds nothing, so "a\r\n" is one line but
// "a\r\n\r\n" is two. The first NUL ends the text, and whatever follows it is dropped.
TEST_P(SplitTest, SplitsLikeTheFileReader) {
    TStringList list;
    list.SetText(GetParam().text);
    EXPECT_EQ(Lines(list), GetParam().lines);
}

using namespace std::string_literals;
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(SplitCase{"Empty", "", {}},
                      SplitCase{"LastLineWithoutEnd", "a", {"a"}},
                      SplitCase{"EndAtEndAddsNoLine", "a\r\n", {"a"}},
                      SplitCase{"CrLfIsOneEnd", "a\r\nb", {"a", "b"}},
                      SplitCase{"CrAloneAndLfAlone", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
                      SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"CrCrIsTwoEnds", "a\r\rb", {"a", "", "b"}},
                      SplitCase{"OnlyAnEnd", "\r\n", {""}},
                      SplitCase{"EmptyLastLine", "a\r\n\r\n", {"a", ""}},
                      SplitCase{"NulEndsTheText", "a\0b\r\nc"s, {"a"}},
                      SplitCase{"NulAfterAnEnd", "a\r\n\0b\r\n"s, {"a"}},
                      SplitCase{"NulFirst", "\0abc"s, {}},
                      SplitCase{"BlanksKept", " a \r\n\r\n b", {" a ", "", " b"}},
                      SplitCase{"ShiftJisTrailBytesAreNotEnds", "\x83\x5c\x94\x5c\r\n", {"\x83\x5c\x94\x5c"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(StringList, IndexOutsideRaisesWithTheIndex) {
    // Valid indexes run from 0 to Count() - 1, so an empty list refuses even 0. With two lines, 1
    // is the last that works and 2 raises. The message ends with the index as it was asked for, a
    // negative one with its sign.
    TStringList list;
    EXPECT_EQ(MessageOf<platform::EStringListError>([&] { list[0]; }), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (0)");
    list.Add("x");
    list.Add("y");
    EXPECT_EQ(list[1], "y");
    EXPECT_EQ(MessageOf<platform::EStringListError>([&] { list[2]; }), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)");
    EXPECT_EQ(MessageOf<platform::EStringListError>([&] { list[-1]; }), "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (-1)");
}

// ---- files ----------------------------------------------------------------

class StringListFile : public testsupport::InTempDir {
protected:
    // Builds a list in one expression, so a test can save it straight away. The lines keep the
    // order given.
    static TStringList Of(std::initializer_list<std::string> lines) {
        TStringList list;
        for (const auto& l : lines) list.Add(l);
        return list;
    }
};

TEST_F(StringListFile, SavesEveryLineWithCrLfAndReadsItBack) {
    // The last line is two double-byte characters given as raw bytes. They must reach the file
    // unconverted, and the empty line must survive as a bare CR LF.
    Of({"060", "", "\x96\xbc\x91\x4f"}).SaveToFile("f.txt");
    EXPECT_EQ(ReadBytes(Path("f.txt")), "060\r\n\r\n\x96\xbc\x91\x4f\r\n");
    TStringList back;
    back.LoadFromFile("f.txt");
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"060", "", "\x96\xbc\x91\x4f"}));
    // Saving must leave nothing else behind, such as a temporary file.
    EXPECT_EQ(Entries(), QStringList{"f.txt"});
}

TEST_F(StringListFile, SaveReplacesALongerFileWhole) {
    // The old file is 5000 bytes and the new content 3, so writing over the start without cutting
    // the rest would leave a tail of x.
    WriteBytes(Path("f.txt"), std::string(5000, 'x'));
    Of({"a"}).SaveToFile("f.txt");
    EXPECT_EQ(ReadBytes(Path("f.txt")), "a\r\n");
}

TEST_F(StringListFile, LoadOfAMissingFileRaisesOpenError) {
    TStringList list;
    EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { list.LoadFromFile("Zelumo.Rnk"); }),
              "ﾌｧｲﾙ Zelumo.Rnk は開けません");
}

TEST_F(StringListFile, WriteFailingPartWayLeavesTheOldFileAndNoTemporary) {
    const std::string old = "old\r\ncontent\r\n";
    WriteBytes(Path("f.txt"), old);
    // The new content takes 18 bytes (5 + 7 + 6 with the line ends), so each limit stops the save
    // early: before the first byte, after one byte, or inside the second line.
    for (rlim_t limit : {0, 1, 7}) {
        SCOPED_TRACE(limit);
        std::string message;
        {
            // The braces end the life of the limit object before the checks below and before the
            // next round sets its own.
            const testsupport::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Set());
            message = MessageOf<platform::EWriteError>([&] { Of({"new", "lines", "here"}).SaveToFile("f.txt"); });
        }
        EXPECT_EQ(message, "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
        // The old content must still be whole, so the new lines cannot have been written over it
        // in place.
        EXPECT_EQ(ReadBytes(Path("f.txt")), old);
        EXPECT_EQ(Entries(), QStringList{"f.txt"});
    }
    // A save after the failed ones works normally and replaces the file.
    Of({"new"}).SaveToFile("f.txt");
    EXPECT_EQ(ReadBytes(Path("f.txt")), "new\r\n");
}

TEST_F(StringListFile, ReadOnlyFileIsNotReplaced) {
    const std::string old = "keep\r\n";
    WriteBytes(Path("f.txt"), old);
    // The directory stays writable, and renaming another file over this one needs rights on the
    // directory only. A save that replaces by renaming therefore has to look at the file's own
    // mode. Root is not held back by mode bits either, so the refusal must not depend on the
    // system alone.
    ASSERT_TRUE(QFile::setPermissions(Path("f.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Of({"new"}).SaveToFile("f.txt"); }),
              "ﾌｧｲﾙ f.txt を作成できません");
    EXPECT_EQ(ReadBytes(Path("f.txt")), old);
    EXPECT_EQ(Entries(), QStringList{"f.txt"});
}

TEST_F(StringListFile, DirectoryInTheWayCannotBeCreated) {
    ASSERT_TRUE(QDir(DirPath()).mkdir("f.txt"));
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Of({"new"}).SaveToFile("f.txt"); }),
              "ﾌｧｲﾙ f.txt を作成できません");
    // The one entry is the directory made above: it was not removed, and no temporary file stands
    // beside it.
    EXPECT_EQ(Entries(), QStringList{"f.txt"});
}

// Runs `body` in a child process without root's rights, so that file modes
// count; returns its exit code.
int RunUnprivileged(const std::function<int()>& body) {
    // Giving up root cannot be undone within the process, so it happens in a child and the test
    // itself keeps its rights.
    return testsupport::RunInChild(20, [&] {
        // The order matters: changing groups needs root, so setuid comes last. If any step fails,
        // 99 is returned, which SaveOutcome never uses, so a failed switch is not mistaken for a
        // save result. A process that is not root runs the body as it is.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return body();
    });
}

// An exception cannot cross from the child to the test, so the outcome becomes an exit code: 0 for
// saved, 1 for a file that could not be created, 2 for a failed write, 3 for anything else.
int SaveOutcome(const QString& path) {
    try {
        TStringList list;
        list.Add("new");
        list.SaveToFile(path);
        return 0;
    } catch (const platform::EFCreateError&) {
        return 1;
    } catch (const platform::EWriteError&) {
        return 2;
    } catch (...) {
        return 3;
    }
}

TEST_F(StringListFile, UnwritableDirectoryAsAnOrdinaryUser) {
    // The directory is readable by all but writable by its owner only.
    ASSERT_TRUE(QDir(DirPath()).mkdir("ro"));
    // The file gets its content while the test still has full rights; the modes are tightened
    // afterwards.
    const QString file = Path("ro/f.txt");
    WriteBytes(file, "old\r\n");
    // Others may write the file itself, which leaves the directory as the only obstacle. The save
    // is still refused, so having write access to the file is not enough for it.
    ASSERT_TRUE(
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOther | QFileDevice::ReadOther));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The outer directory must be open too. Otherwise the child could not reach the inner one, and
    // the save would fail for the wrong reason.
    ASSERT_TRUE(QFile::setPermissions(DirPath(), open));
    ASSERT_TRUE(QFile::setPermissions(Path("ro"), open));
    // Only root can become another user. Anyone else would own the directory and have the right to
    // write there.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
    // 1 means EFCreateError: the save stops before any content is written, not part way through as
    // with EWriteError.
    EXPECT_EQ(RunUnprivileged([&] { return SaveOutcome(file); }), 1);
    EXPECT_EQ(ReadBytes(file), "old\r\n");
    // Hidden files are listed as well, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(Path("ro")).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
}

// The reverse of the test above: here the directory is open to all and the file is what others may
// not write. The system would let the child swap in a new file, so this refusal has to come from
// the file's mode.
TEST_F(StringListFile, ReadOnlyFileAsAnOrdinaryUser) {
    ASSERT_TRUE(QDir(DirPath()).mkdir("rw"));
    const QString file = Path("rw/f.txt");
    WriteBytes(file, "old\r\n");
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                     QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                     QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Set on both levels, so that the child can reach the directory and create entries in it.
    ASSERT_TRUE(QFile::setPermissions(DirPath(), all));
    ASSERT_TRUE(QFile::setPermissions(Path("rw"), all));
    // Owned by root, writable by its owner only: read-only to anyone else.
    ASSERT_TRUE(QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an ordinary user";
    // The result matches that of the unwritable directory, so a caller handles both with the same
    // exception.
    EXPECT_EQ(RunUnprivileged([&] { return SaveOutcome(file); }), 1);
    EXPECT_EQ(ReadBytes(file), "old\r\n");
    EXPECT_EQ(QDir(Path("rw")).entryList(QDir::Files | QDir::Hidden), QStringList{"f.txt"});
}

// ---- StrToInt -------------------------------------------------------------

struct IntCase {
    std::string text;
    // When false, the text must be refused and value is not looked at.
    bool ok;
    std::int32_t value;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

// Leading blanks, then one sign, then decimal digits or hexadecimal ones after "$", "x" or "0x"
// are read: "-$10" is -16. A tab, a trailing blank or a prefix without digits is refused. So is
// anything outside 32 signed bits, and hexadecimal does not wrap round: "$80000000" is 2147483648,
// one above the largest value, and raises instead of becoming negative.
TEST_P(StrToIntTest, ReadsOrRefuses) {
    const IntCase& c = GetParam();
    if (c.ok) {
        EXPECT_EQ(platform::StrToInt(c.text), c.value) << '"' << c.text << '"';
    } else {
        // The message quotes the whole text, blanks included, not just the part that could not be
        // read.
        EXPECT_EQ(MessageOf<platform::EConvertError>([&] { platform::StrToInt(c.text); }),
                  "'" + c.text + "' は数値ではありません");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Forms, StrToIntTest,
    ::testing::Values(IntCase{"060", true, 60}, IntCase{"60", true, 60}, IntCase{" 60", true, 60},
                      IntCase{"   0", true, 0}, IntCase{"+7", true, 7}, IntCase{"-7", true, -7},
                      IntCase{"  -007", true, -7}, IntCase{"999", true, 999}, IntCase{"$1F", true, 31},
                      IntCase{"$ff", true, 255}, IntCase{"x10", true, 16}, IntCase{"X10", true, 16},
                      IntCase{"0x10", true, 16}, IntCase{"0XaB", true, 171}, IntCase{"-$10", true, -16},
                      IntCase{"2147483647", true, INT32_MAX}, IntCase{"-2147483648", true, INT32_MIN},
                      IntCase{"$7FFFFFFF", true, INT32_MAX}, IntCase{"0000000000000000000012", true, 12},
                      // refused
                      IntCase{"", false, 0}, IntCase{"   ", false, 0}, IntCase{"60 ", false, 0},
                      IntCase{"6 0", false, 0}, IntCase{"- 6", false, 0}, IntCase{"-", false, 0},
                      IntCase{"+", false, 0}, IntCase{"$", false, 0}, IntCase{"0x", false, 0},
                      IntCase{"1a", false, 0}, IntCase{"$1G", false, 0}, IntCase{"\t6", false, 0},
                      IntCase{"1.5", false, 0}, IntCase{"2147483648", false, 0},
                      IntCase{"-2147483649", false, 0}, IntCase{"99999999999", false, 0},
                      IntCase{"$80000000", false, 0}, IntCase{"--1", false, 0}));
// clang-format on

TEST(StrToInt, MessageShowsStoredBytesDecoded) {
    // "六十" in code page 932.
    EXPECT_EQ(MessageOf<platform::EConvertError>([] { platform::StrToInt("\x98\x5a\x8f\x5c"); }),
              "'六十' は数値ではありません");
}

TEST(DateText, YearMonthDayWithLeadingZeros) {
    // Month and day are padded to two digits, so 5 becomes "05".
    EXPECT_EQ(platform::DateText(QDate(1998, 5, 21)), "1998/05/21");
    EXPECT_EQ(platform::DateText(QDate(2026, 12, 1)), "2026/12/01");
    // Without an argument the function takes the current date.
    EXPECT_EQ(platform::DateText(), platform::DateText(QDate::currentDate()));
}

// ---- code page 932 --------------------------------------------------------

TEST(Ansi, DecodesForTheScreenAndKeepsTheBytes) {
    // Character widths are mixed here: the kanji take two bytes each, the blank and the half-width
    // katakana one, so the decoder has to decide at each byte whether a second one belongs to it.
    EXPECT_EQ(platform::AnsiToQString("\x8e\x52\x93\x63 \xb1\xb2"), QStringLiteral("山田 ｱｲ"));
    // A lone lead byte shows as a replacement character.
    EXPECT_TRUE(platform::AnsiToQString("ab\x81").contains(QChar(0xFFFD)));
}

struct EncodeCase {
    QString text;
    // The exact bytes expected. A "?" stands for a character that the code page cannot hold.
    std::string bytes;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// Marks are composed first, so か with U+3099 becomes が and encodes as 82 AA, not as two
// characters. What has no code of its own then falls back to a look-alike: é becomes e, and the
// yen sign becomes 5C. Only the rest turns into "?", one for each character: the emoji takes two
// QChars but gives a single "?".
TEST_P(EncodeTest, EncodesTypedText) { EXPECT_EQ(platform::QStringToAnsi(GetParam().text), GetParam().bytes); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeTest,
    ::testing::Values(EncodeCase{QStringLiteral("Nuvrak Software"), "Nuvrak Software"},
                      EncodeCase{QStringLiteral("山田"), "\x8e\x52\x93\x63"},
                      EncodeCase{QStringLiteral("ｱｲ①"), "\xb1\xb2\x87\x40"},
                      EncodeCase{QStringLiteral("表"), "\x95\x5c"},
                      // look-alikes that the encoder refuses as they are
                      EncodeCase{QString(QChar(0x301C)), "\x81\x60"}, EncodeCase{QString(QChar(0x2212)), "\x81\x7c"},
                      EncodeCase{QString(QChar(0x2016)), "\x81\x61"}, EncodeCase{QString(QChar(0x2014)), "\x81\x5c"},
                      EncodeCase{QString(QChar(0x00A2)), "\x81\x91"}, EncodeCase{QString(QChar(0x00A3)), "\x81\x92"},
                      EncodeCase{QString(QChar(0x00AC)), "\x81\xca"},
                      // best-fit look-alikes for what the code page lacks
                      EncodeCase{QString(QChar(0x00A5)), "\x5c"}, EncodeCase{QString(QChar(0x203E)), "\x7e"},
                      EncodeCase{QString(QChar(0x00A6)), "\x7c"}, EncodeCase{QString(QChar(0x00B7)), "\x81\x45"},
                      EncodeCase{QString(QChar(0x00AB)), "\x81\xe1"}, EncodeCase{QString(QChar(0x00BB)), "\x81\xe2"},
                      EncodeCase{QString(QChar(0x00AF)), "\x81\x50"}, EncodeCase{QString(QChar(0x00B5)), "\x83\xca"},
                      EncodeCase{QString(QChar(0x00AD)), "\x2d"},
                      EncodeCase{QStringLiteral("\u00a5100\u00b7\u00a6"), "\x5c" "100\x81\x45\x7c"},
                      // full-width forms that are in the code page stay as they are
                      EncodeCase{QString(QChar(0xFFE5)), "\x81\x8f"}, EncodeCase{QString(QChar(0xFFE3)), "\x81\x50"},
                      EncodeCase{QString(QChar(0xFF5E)), "\x81\x60"}, EncodeCase{QString(QChar(0xFF3C)), "\x81\x5f"},
                      // composed before encoding: ka + voicing mark is ga
                      EncodeCase{QStringLiteral("\u304b\u3099"), "\x82\xaa"},
                      EncodeCase{QStringLiteral("\u30cf\u309a\u30ba\u30eb"), "\x83\x70\x83\x59\x83\x8b"},
                      EncodeCase{QStringLiteral("e\u0301"), "e"},
                      // Latin-1 letters and signs lose their marks, as Windows writes them
                      EncodeCase{QStringLiteral("caf\u00e9!"), "cafe!"},
                      EncodeCase{QStringLiteral("\u00c0\u00c6\u00d8\u00df\u00ff"), "AAOsy"},
                      EncodeCase{QStringLiteral("\u00a9\u00ae\u00b2\u00ba\u00bf\u00a1"), "cR2o?!"},
                      EncodeCase{QString(QChar(0x00B8)), "\x81\x43"},
                      EncodeCase{QString(QChar(0x3094)), "\x83\x94"},
                      // in the code page already: the encoder's own bytes
                      EncodeCase{QString(QChar(0x00D7)), "\x81\x7e"}, EncodeCase{QString(QChar(0x00B0)), "\x81\x8b"},
                      // what the code page cannot hold
                      EncodeCase{QStringLiteral("\u0151\u0100"), "??"},
                      EncodeCase{QStringLiteral("a\U0001F600b"), "a?b"},
                      EncodeCase{QString(QChar(0xFFFD)), "?"}));
// clang-format on

// The old forms of kanji that an input method offers have codes of their
// own in the code page; a normalisation would trade them for the standard
// forms (U+FA19 for 神, 90 5F).
TEST(Ansi, CompatibilityIdeographsKeepTheirOwnCodes) {
    for (const char32_t old : {U'\uFA19', U'\uFA11', U'\uF929'}) {
        // Built from the code point, so the test starts with the old form itself.
        const QString text = QString::fromUcs4(&old, 1);
        const std::string bytes = platform::QStringToAnsi(text);
        SCOPED_TRACE(QString::number(uint(old), 16).toStdString());
        // Two bytes rule out the "?" of a character that could not be encoded, which would be one.
        EXPECT_EQ(bytes.size(), 2u);
        // Decoding must give the same old form back. Had the encoder swapped it for the standard
        // kanji, that one would return instead.
        EXPECT_EQ(platform::AnsiToQString(bytes), text);
    }
    EXPECT_NE(platform::QStringToAnsi(QStringLiteral("\uFA19")), "\x90\x5f");
    // Marks are still composed with what they follow, next to an old form.
    EXPECT_EQ(platform::QStringToAnsi(QStringLiteral("\uFA19\u304b\u3099")),
              platform::QStringToAnsi(QStringLiteral("\uFA19")) + "\x82\xaa");
}

TEST(Ansi, LineBreaksAndNulInALineBecomeSpaces) {
    const QString pasted = QStringLiteral("山\r\n田") + QChar(0) + QStringLiteral("x\ry\n");
    // CR, LF and NUL are each replaced by one space and runs are not merged: the pair between 山
    // and 田 gives two, and the final LF leaves one at the end.
    EXPECT_EQ(platform::LineToAnsi(pasted), "\x8e\x52  \x93\x63 x y ");
}

}  // namespace

namespace {

// A byte that cannot be decoded gives one replacement character, and decoding goes on with the
// next byte.
TEST(Ansi, BadBytesShowAsReplacementCharacters) {
    const QChar bad(QChar::ReplacementCharacter);
    EXPECT_EQ(platform::AnsiToQString("ab\x81"), QStringLiteral("ab") + bad);
    // 20 cannot be the second byte of a pair, so only 81 is replaced. The blank must not be
    // swallowed with it.
    EXPECT_EQ(platform::AnsiToQString("\x81\x20x"), bad + QStringLiteral(" x"));
    // Neither A0 nor FD starts a pair, so each gets its own mark, and B1 after them is still read
    // as half-width katakana.
    EXPECT_EQ(platform::AnsiToQString("\xa0\xfd\xb1"), QString(bad) + bad + QStringLiteral("ｱ"));
    // The second byte of ソ has the value of an ASCII backslash. It belongs to the pair and must
    // not appear as a character of its own.
    EXPECT_EQ(platform::AnsiToQString("\x83\x5c\x81\x60"), QStringLiteral("ソ～"));
}

}  // namespace
