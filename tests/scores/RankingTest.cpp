/*
 * Checks the ranking table: first its rules in memory (defaults, finding a place, inserting), then
 * loading and saving in a temporary folder. A table has three levels of ten entries, and the file
 * holds each entry as three lines: time, name, date. Most file tests flatten a loaded table back
 * to those 90 lines and compare it with the lines written. Names stay code page 932 bytes
 * throughout, so a round trip can be compared byte for byte.
 */
#include <gtest/gtest.h>

#include "support/ErrorCapture.h"

#include <QDir>
#include <QFile>

#include "platform/core/Errors.h"
#include "platform/core/StringList.h"
#include "scores/Ranking.h"
#include "support/DefaultRanking.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

using scores::RankingTable;
using testsupport::DefaultLines;
using testsupport::DefaultTable;

namespace {

const std::string kDay = "2026/12/14";
std::string FixedDay() { return kDay; }

// 90 lines in file order, each ending as given.
std::string FileText(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    // The last line gets its ending too, and no lines at all give an empty file.
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
}

// A player's file from the other side: Japanese names in code page 932,
// a half-width katakana name, one name with bytes that do not decode, an
// empty name and odd times, all kept as they are.
std::vector<std::string> PlayersLines() {
    // Line i belongs to entry i / 3 counted over all levels, and i % 3 picks time, name or date.
    // So 1, 4, 7, 10 and 13 are the first five names of level 0, 30 and 33 are the first two times
    // of level 1, and 89 is the last date of level 2.
    std::vector<std::string> lines = DefaultLines("1998/05/21");
    lines[1] = "\x8e\x52\x93\x63\x91\xbe\x98\x59";  // 山田太郎
    lines[4] = "\xbb\xc4\xb3";                      // ｻﾄｳ
    lines[7] = "\x95\x5c\x8e\xa6\x83\x5c";          // 表示ソ: trail bytes 0x5C
    // In the file the line ending follows this byte directly, so a reader that took the next byte
    // as its trail byte would lose the line break.
    lines[10] = "bad\x81";                          // a lone lead byte
    lines[13] = "";
    lines[30] = " 60";
    lines[33] = "abc";
    lines[89] = "2001/01/01";
    return lines;
}

// Time, name, date within an entry is the order of the file, so the result compares directly with
// the lines written.
std::vector<std::string> TableLines(const RankingTable& table) {
    std::vector<std::string> out;
    for (const auto& level : table)
        for (const auto& e : level) {
            out.push_back(e.Time);
            out.push_back(e.Name);
            out.push_back(e.Date);
        }
    return out;
}

using testsupport::MessageOf;

// ---- the table's rules ------------------------------------------------------

TEST(DefaultRanking, TimesNamesAndOneDateEach) {
    RankingTable t;
    int asked = 0;
    scores::SetDefaultRanking(t, [&] {
        ++asked;
        return kDay;
    });
    // The date is asked for once per entry, 3 levels of 10, not once for the table.
    EXPECT_EQ(asked, 30);
    EXPECT_EQ(TableLines(t), DefaultLines(kDay));
    EXPECT_EQ(t[0][0].Time, "060");
    EXPECT_EQ(t[0][9].Time, "150");
    EXPECT_EQ(t[1][0].Time, "080");
    EXPECT_EQ(t[2][9].Time, "190");
}

TEST(FindRankIndex, DefaultEasyTable) {
    const RankingTable t = DefaultTable(kDay);
    // The place is the first entry whose time is greater than the new one. 59 is below "060" and
    // gets 0; 60 only equals it and goes below, to 1; 150 equals the last time and gets 10, which
    // is past the table.
    const std::pair<int, int> cases[] = {{0, 0}, {59, 0}, {60, 1}, {61, 1}, {149, 9}, {150, 10}, {151, 10}, {998, 10}};
    for (auto [time, place] : cases) EXPECT_EQ(scores::FindRankIndex(t, 0, time), place) << time;
    EXPECT_EQ(scores::FindRankIndex(t, 1, 80), 1);
    EXPECT_EQ(scores::FindRankIndex(t, 2, 99), 0);
    EXPECT_EQ(scores::FindRankIndex(t, 2, 190), 10);
}

TEST(FindRankIndex, OrderOfStoredTimesIsNotExamined) {
    RankingTable t = DefaultTable(kDay);
    t[0][0].Time = "100";
    t[0][1].Time = "060";
    // The search stops at the first greater time: 80 is below the 100 now on top, although the 60
    // under it is better.
    EXPECT_EQ(scores::FindRankIndex(t, 0, 80), 0);
    // 100 passes the equal time on top, the 60, and the times up to place 4, none of them greater
    // than 100.
    EXPECT_EQ(scores::FindRankIndex(t, 0, 100), 5);
}

TEST(FindRankIndex, StoredTimesWithoutLeadingZerosOrWithBlanks) {
    RankingTable t = DefaultTable(kDay);
    t[0][0].Time = "60";
    EXPECT_EQ(scores::FindRankIndex(t, 0, 59), 0);
    EXPECT_EQ(scores::FindRankIndex(t, 0, 60), 1);
    t[0][0].Time = " 60";
    EXPECT_EQ(scores::FindRankIndex(t, 0, 59), 0);
    EXPECT_EQ(scores::FindRankIndex(t, 0, 60), 1);
}

TEST(FindRankIndex, NonNumericTimeStopsTheSearchThere) {
    RankingTable t = DefaultTable(kDay);
    t[0][3].Time = "abc";
    int reached = -1;
    // 200 beats none of the first three times, so the search gets as far as the bad one. The place
    // is reported through the pointer even though the call throws.
    EXPECT_EQ(MessageOf<platform::EConvertError>([&] { scores::FindRankIndex(t, 0, 200, &reached); }),
              "'abc' は数値ではありません");
    EXPECT_EQ(reached, 3);
    // A time that wins before reaching it never sees it.
    EXPECT_EQ(scores::FindRankIndex(t, 0, 75, &reached), 2);
    EXPECT_EQ(reached, 2);
    // An empty time is an error like any other text that is no number; it does not count as zero.
    t[0][0].Time = "";
    EXPECT_EQ(MessageOf<platform::EConvertError>([&] { scores::FindRankIndex(t, 0, 10, &reached); }),
              "'' は数値ではありません");
    EXPECT_EQ(reached, 0);
}

TEST(InsertEntry, PushesDownFromThePlaceAndDropsTheTenth) {
    const RankingTable before = DefaultTable(kDay);
    const scores::rnk entry{"045", "\x8e\x52\x93\x63", "2027/01/02"};
    struct Case {
        int place;
    };
    // Top, middle and last place. At 9 nothing moves down, and the new entry simply replaces the
    // tenth.
    for (int place : {0, 4, 9}) {
        SCOPED_TRACE(place);
        RankingTable t = before;
        scores::InsertEntry(t, 1, place, entry.Time, entry.Name, entry.Date);
        for (int q = 0; q < place; ++q) EXPECT_EQ(t[1][q], before[1][q]);
        EXPECT_EQ(t[1][place], entry);
        for (int q = place + 1; q < 10; ++q) EXPECT_EQ(t[1][q], before[1][q - 1]);
        EXPECT_EQ(t[0], before[0]);
        EXPECT_EQ(t[2], before[2]);
    }
    RankingTable t = before;
    // The time 001 would beat every default, so it is the place alone that keeps the entry out.
    scores::InsertEntry(t, 1, scores::kNoPlace, "001", "x", "y");
    EXPECT_EQ(t, before);
}

TEST(InsertEntry, SecondResultSeesTheFirst) {
    RankingTable t = DefaultTable(kDay);
    scores::InsertEntry(t, 0, scores::FindRankIndex(t, 0, 59), "059", "A", kDay);
    EXPECT_EQ(scores::FindRankIndex(t, 0, 59), 1);
    EXPECT_EQ(scores::FindRankIndex(t, 0, 58), 0);
}

// ---- the file -----------------------------------------------------------

class RankingFile : public testsupport::InTempDir {
protected:
    QString File() const { return Path("Zelumo.Rnk"); }
};

TEST_F(RankingFile, NoFileGivesTheDefaultsAndTheFirstSaveWritesThem) {
    RankingTable t;
    scores::LoadRanking(t, scores::kRankingFile, FixedDay);
    EXPECT_EQ(t, DefaultTable(kDay));
    // Loading alone creates no file.
    EXPECT_TRUE(Entries().isEmpty());
    scores::SaveRanking(t);
    EXPECT_EQ(ReadBytes(File()), FileText(DefaultLines(kDay)));
}

TEST_F(RankingFile, ShiftJisFileRoundTripsByteForByte) {
    const std::string text = FileText(PlayersLines());
    WriteBytes(File(), text);
    RankingTable t;
    scores::LoadRanking(t);
    EXPECT_EQ(TableLines(t), PlayersLines());
    // With the old file gone, the bytes compared below can only come from the save.
    ASSERT_TRUE(QFile::remove(File()));
    scores::SaveRanking(t);
    EXPECT_EQ(ReadBytes(File()), text);
}

TEST_F(RankingFile, CrOnlyAndLfOnlyFilesAreWrittenBackWithCrLf) {
    for (const std::string end : {"\r", "\n"}) {
        WriteBytes(File(), FileText(PlayersLines(), end));
        RankingTable t;
        scores::LoadRanking(t);
        EXPECT_EQ(TableLines(t), PlayersLines());
        scores::SaveRanking(t);
        EXPECT_EQ(ReadBytes(File()), FileText(PlayersLines()));
    }
}

TEST_F(RankingFile, LinesAfterTheNinetiethAreIgnored) {
    std::vector<std::string> lines = PlayersLines();
    lines.push_back("extra");
    lines.push_back("more");
    WriteBytes(File(), FileText(lines));
    RankingTable t;
    scores::LoadRanking(t);
    EXPECT_EQ(TableLines(t), PlayersLines());
    scores::SaveRanking(t);
    EXPECT_EQ(ReadBytes(File()), FileText(PlayersLines()));
}

TEST_F(RankingFile, ShortFilesRaiseAtTheFirstMissingLine) {
    const std::vector<std::string> full = PlayersLines();
    // From one missing date down to an empty file, which raises too and does not count as no file.
    for (int count : {89, 45, 1, 0}) {
        SCOPED_TRACE(count);
        const std::vector<std::string> lines(full.begin(), full.begin() + count);
        WriteBytes(File(), FileText(lines));
        // Starting from a full table shows that the entries not reached are cleared, not left as
        // they were.
        RankingTable t = DefaultTable(kDay);
        // The number in the message is the index from 0 of the first missing line, which equals
        // the count of lines present.
        EXPECT_EQ(MessageOf<platform::EStringListError>([&] { scores::LoadRanking(t); }),
                  "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (" + std::to_string(count) + ")");
        std::vector<std::string> expected = lines;
        // The lines read stay and the rest are empty. With 45 lines, level 0 and the first five
        // entries of level 1 are filled.
        expected.resize(90);
        EXPECT_EQ(TableLines(t), expected);
        scores::SaveRanking(t);
        EXPECT_EQ(ReadBytes(File()), FileText(expected));
    }
}

TEST_F(RankingFile, NoRegularFileCountsAsNoFile) {
    // A folder opens for reading, but holds no table: the defaults, silently.
    ASSERT_TRUE(QDir(DirPath()).mkdir("Zelumo.Rnk"));
    RankingTable t;
    scores::LoadRanking(t, scores::kRankingFile, FixedDay);
    EXPECT_EQ(t, DefaultTable(kDay));
}

TEST_F(RankingFile, FileFarLargerThanATableRaisesOpenError) {
    WriteBytes(File(), FileText(PlayersLines()));
    ASSERT_TRUE(QFile::resize(File(), scores::kMaxRankingFile + 1));
    RankingTable t = DefaultTable(kDay);
    EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { scores::LoadRanking(t); }), "ﾌｧｲﾙ Zelumo.Rnk は開けません");
    // The defaults held before are gone: this error leaves an empty table.
    EXPECT_EQ(t, RankingTable{});
    // One byte less is read.
    ASSERT_TRUE(QFile::resize(File(), scores::kMaxRankingFile));
    // The limit itself is still accepted, and the padding comes after the ninetieth line, so it is
    // ignored.
    scores::LoadRanking(t);
    EXPECT_EQ(TableLines(t), PlayersLines());
}

TEST_F(RankingFile, FailedSavesKeepTheOldFile) {
    const std::string old = FileText(PlayersLines());
    WriteBytes(File(), old);
    const RankingTable t = DefaultTable(kDay);

    {
        // The limit holds only within this block; the saves below must run without it.
        const testsupport::FileSizeLimit full(100);
        ASSERT_TRUE(full.Set());
        EXPECT_EQ(MessageOf<platform::EWriteError>([&] { scores::SaveRanking(t); }), "ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
    }
    EXPECT_EQ(ReadBytes(File()), old);

    // Now the save fails earlier, with a create error where the full disk gave a write error.
    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner));
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { scores::SaveRanking(t); }), "ﾌｧｲﾙ Zelumo.Rnk を作成できません");
    EXPECT_EQ(ReadBytes(File()), old);
    // Neither failed save leaves a second file behind.
    EXPECT_EQ(Entries(), QStringList{"Zelumo.Rnk"});

    ASSERT_TRUE(QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The same table saves once the file is writable again, so the failures have no lasting
    // effect.
    scores::SaveRanking(t);
    EXPECT_EQ(ReadBytes(File()), FileText(DefaultLines(kDay)));
}

}  // namespace
