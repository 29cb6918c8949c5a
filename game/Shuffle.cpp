/*
 * Deals by sliding tiles on a solved board, so RandomWalk leaves a position that can be slid back
 * to solved.
 */
#include "game/Shuffle.h"

namespace game {

namespace {
// Directions 0 to 3 of a draw: the blank moves right, left, down, up.
constexpr Square kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
}  // namespace

WalkStats RandomWalk(Board& board, Random& random) {
    WalkStats stats;
    // Must match the solved layout's blank square, since the board is not searched for it.
    Square blank{4, 4};
    int last = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const Square step = kSteps[random.Next() % 4];
        const Square next{blank.col + step.col, blank.row + step.row};
        const int v = board[next.col][next.row];
        if (v == Wall) {
            ++stats.walls;
        } else if (v == last) {
            // Sliding the same tile again would only put it back; the draw still uses up an
            // attempt.
            ++stats.undos;
        } else {
            board[blank.col][blank.row] = v;
            board[next.col][next.row] = Blank;
            blank = next;
            last = v;
            ++stats.moves;
        }
    }
    return stats;
}

WalkStats Deal(Board& board, Random& random, Walk walk) {
    WalkStats stats;
    do {
        // Reset on each pass, as the walk counts on the blank being at 4, 4.
        SetSolved(board);
        stats = walk(board, random);
    } while (CountNotHome(board) == 0);
    return stats;
}

}  // namespace game
