#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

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

// The generator: the classic srand/rand pair with one fixed definition, so
// that a seed deals the same board on every machine.
void srand(std::uint32_t seed);
int rand();

struct WalkStats {
    int moves = 0;
    int walls = 0;
    int undos = 0;
};

// Walls everywhere, tiles 1 to 15 at home, the blank at (4, 4).
void SetSolved(Board& board);

// 1000 attempts to slide a random neighbour of the blank into it, never
// undoing the move just made. Starts from the solved layout.
WalkStats RandomWalk(Board& board);

// A new deal: the solved layout walked at random, walked again from the
// solved layout (continuing the generator) while it comes out solved, so a
// deal never starts as a won game.
using Walk = WalkStats (*)(Board&);
WalkStats Deal(Board& board, Walk walk = RandomWalk);

// Slides tile n on square at into the first blank of its left, right,
// upper and lower neighbours. Returns the step taken, or nothing.
std::optional<Square> SlideTile(Board& board, Square at, int n);

bool AtHome(const Board& board, int n);
int CountNotHome(const Board& board);
bool IsValid(const Board& board);  // walls intact, 0 to 15 once each

// Panel geometry: a tile on (col, row) stands at ((col - 1) * w + 1, (row - 1) * h + 1)
// inside the container's one-pixel bevel, and back.
constexpr int PanelLeft(int col, int w) { return (col - 1) * w + 1; }
constexpr int PanelTop(int row, int h) { return (row - 1) * h + 1; }
constexpr Square SquareAt(int left, int top, int w, int h) { return {(left - 1) / w + 1, (top - 1) / h + 1}; }

// "000" to "999", and the rest counter's "00" to "15".
std::string TimeText(int seconds);
std::string RestText(int count);

}  // namespace game
