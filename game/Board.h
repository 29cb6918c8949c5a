#pragma once
#include <array>
#include <cstdint>
#include <optional>

// The fifteen puzzle as data: no windows here.
namespace game {

constexpr std::int32_t Blank = 0;
constexpr std::int32_t Wall = 16;

// Board[col][row], 0 to 5 each; the play area is 1 to 4 inside a ring of walls,
// so neighbour tests need no bounds check.
using Board = std::array<std::array<std::int32_t, 6>, 6>;

struct Square {
    int col;
    int row;
    bool operator==(const Square&) const = default;
};

// Tile v's home square.
constexpr Square HomeOf(int v) { return {(v - 1) % 4 + 1, (v - 1) / 4 + 1}; }

// Walls everywhere, tiles 1 to 15 at home, the blank at (4, 4).
void SetSolved(Board& board);

// Slides tile n on square at into the first blank of its left, right,
// upper and lower neighbours. Returns the step taken, or nothing.
std::optional<Square> SlideTile(Board& board, Square at, int n);

bool AtHome(const Board& board, int n);
int CountNotHome(const Board& board);
bool IsValid(const Board& board);  // walls intact, 0 to 15 once each

}  // namespace game
