#include "game/Board.h"

namespace game {

namespace {
std::uint32_t state = 0;

constexpr Square kSteps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
}  // namespace

void srand(std::uint32_t seed) { state = seed; }

int rand() {
    state = state * 22695477u + 1u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void SetSolved(Board& board) {
    for (auto& column : board) column.fill(Wall);
    for (int col = 1; col <= 4; ++col)
        for (int row = 1; row <= 4; ++row) board[col][row] = (row - 1) * 4 + col;
    board[4][4] = Blank;
}

WalkStats RandomWalk(Board& board) {
    WalkStats stats;
    Square blank{4, 4};
    int last = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const Square step = kSteps[rand() % 4];
        const Square next{blank.col + step.col, blank.row + step.row};
        const int v = board[next.col][next.row];
        if (v == Wall) {
            ++stats.walls;
        } else if (v == last) {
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

WalkStats Deal(Board& board, Walk walk) {
    WalkStats stats;
    do {
        SetSolved(board);
        stats = walk(board);
    } while (CountNotHome(board) == 0);
    return stats;
}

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
                if (v < 0 || v > 15 || seen[v]) return false;
                seen[v] = true;
            }
        }
    }
    return true;
}

std::string TimeText(int seconds) {
    const std::string digits = std::to_string(seconds);
    if (seconds < 10) return "00" + digits;
    if (seconds < 100) return "0" + digits;
    return digits;
}

std::string RestText(int count) {
    const std::string digits = std::to_string(count);
    return count >= 10 ? digits : "0" + digits;
}

}  // namespace game
