/*
 * Works the fifteen puzzle's board as a plain array: sets up the solved position, slides a tile,
 * compares tiles with their home squares and checks the contents. The functions keep no state
 * between calls, so whoever owns the board also tracks where its tiles are.
 */
#include "game/Board.h"

namespace game {

void SetSolved(Board& board) {
    for (auto& column : board) column.fill(Wall);
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) board[col][row] = (row - 1) * 4 + col;
    // The loop has just written 16 here, which is the value of Wall.
    board[4][4] = Blank;
}

// Tile n must already stand on at, inside the play area; neither is checked here.
std::optional<Square> SlideTile(Board& board, Square at, int n) {
    constexpr Square order[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Square d : order) {
        int& target = board[at.col + d.col][at.row + d.row];
        if (target == Blank) {
            board[at.col][at.row] = Blank;
            target = n;
            return d;
        }
    }
    return std::nullopt;
}

bool AtHome(const Board& board, int n) {
    const Square home = HomeOf(n);
    return board[home.col][home.row] == n;
}

int CountNotHome(const Board& board) {
    int count = 15;
    for (int n = 1; n <= 15; ++n)
        if (AtHome(board, n)) --count;
    return count;
}

bool IsValid(const Board& board) {
    bool seen[16] = {};
    for (int col = 0; col < 6; ++col) {
        for (int row = 0; row < 6; ++row) {
            const int v = board[col][row];
            const bool wall = col == 0 || col == 5 || row == 0 || row == 5;
            if (wall) {
                if (v != Wall) return false;
            } else {
                // The range test comes first because v indexes seen.
                if (v < 0 || v > 15 || seen[v]) return false;
                seen[v] = true;
            }
        }
    }
    return true;
}

}  // namespace game
