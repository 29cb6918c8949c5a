#pragma once
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/Board.h"

namespace testsupport {

// A board from its 16 play cells read row by row, 0 for the blank.
inline game::Board FromRows(const std::vector<int>& rows) {
    game::Board b;
    for (auto& c : b) c.fill(game::Wall);
    auto it = rows.begin();
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) b[col][row] = *it++;
    return b;
}
inline game::Board FromRows(std::initializer_list<int> rows) { return FromRows(std::vector<int>(rows)); }

// The play cells row by row, as a player reads the board.
inline std::vector<int> Rows(const game::Board& b) {
    std::vector<int> out;
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 4; ++col) out.push_back(b[col][row]);
    return out;
}

// Tile n stands on its home square: the n-th cell read row by row.
inline bool AtHome(const game::Board& b, int n) { return Rows(b)[std::size_t(n - 1)] == n; }

// Tiles away from their home squares.
inline int NotHome(const game::Board& b) {
    int away = 0;
    for (int n = 1; n <= 15; ++n) away += !AtHome(b, n);
    return away;
}

// Where the blank is.
inline game::Square BlankOf(const game::Board& b) {
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row)
            if (b[col][row] == game::Blank) return {col, row};
    return {0, 0};
}

// Every tile home.
inline game::Board Solved() {
    game::Board b;
    game::SetSolved(b);
    return b;
}

// Tile 15 one step left of home: a click on it solves the board.
inline game::Board OneMoveFromSolved() {
    game::Board b = Solved();
    b[3][4] = game::Blank;
    b[4][4] = 15;
    return b;
}

// Tiles 1, 2, 3 and 4 swapped in pairs: four out of place; only 12 and 15
// can move.
inline game::Board FourOut() {
    game::Board b = Solved();
    std::swap(b[1][1], b[2][1]);
    std::swap(b[3][1], b[4][1]);
    return b;
}

}  // namespace testsupport
