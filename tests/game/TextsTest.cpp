#include <gtest/gtest.h>

#include <utility>

#include "game/Clock.h"
#include "game/Texts.h"

TEST(Texts, TimeAndRest) {
    const std::pair<int, const char*> times[] = {{0, "000"},  {1, "001"},   {9, "009"},   {10, "010"},
                                                 {99, "099"}, {100, "100"}, {998, "998"}, {999, "999"}};
    for (auto [s, text] : times) EXPECT_EQ(game::TimeText(s), text) << s;
    const std::pair<int, const char*> rests[] = {{0, "00"}, {1, "01"}, {9, "09"}, {10, "10"}, {15, "15"}};
    for (auto [n, text] : rests) EXPECT_EQ(game::RestText(n), text) << n;
    // What the clock reads when time runs out, which the result dialog looks for.
    EXPECT_EQ(game::TimeText(game::TimeOutTime), "999");
}
