// Prints, for the deals that a given seed produces, the squares to click to
// solve each one. The end-to-end test seeds the real program with a fixed
// clock and clicks these squares.
//
//   DealSolver SEED GAMES           ->  one line per game: "col,row col,row ..."
//   DealSolver SEED GAMES --tiles   ->  the same clicks as the tiles they move: "7 3 ..."
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/Shuffle.h"

namespace {

using State = std::uint64_t;  // 16 cells of 4 bits, row by row; 0 is the blank

int At(State s, int i) { return int(s >> (4 * i) & 0xF); }
State Set(State s, int i, int v) { return (s & ~(State(0xF) << (4 * i))) | (State(v) << (4 * i)); }

int Heuristic(State s) {
    int h = 0;
    for (int i = 0; i < 16; ++i) {
        const int v = At(s, i);
        if (v == 0) continue;
        h += std::abs(i % 4 - (v - 1) % 4) + std::abs(i / 4 - (v - 1) / 4);
    }
    // Linear conflicts in rows and columns.
    for (int line = 0; line < 4; ++line) {
        for (int a = 0; a < 4; ++a) {
            for (int b = a + 1; b < 4; ++b) {
                const int ra = At(s, line * 4 + a), rb = At(s, line * 4 + b);
                if (ra && rb && (ra - 1) / 4 == line && (rb - 1) / 4 == line && ra > rb) h += 2;
                const int ca = At(s, a * 4 + line), cb = At(s, b * 4 + line);
                if (ca && cb && (ca - 1) % 4 == line && (cb - 1) % 4 == line && ca > cb) h += 2;
            }
        }
    }
    return h;
}

// Weighted A*: not the shortest solution, but a short one, found fast.
std::vector<int> Solve(State start) {
    State goal = 0;
    for (int i = 0; i < 15; ++i) goal = Set(goal, i, i + 1);
    struct Node {
        int f, g;
        State s;
        bool operator<(const Node& o) const { return f > o.f; }
    };
    std::priority_queue<Node> open;
    std::unordered_map<State, std::pair<State, int>> parent;  // state -> (previous, g)
    parent[start] = {start, 0};
    open.push({3 * Heuristic(start), 0, start});
    while (!open.empty()) {
        const Node n = open.top();
        open.pop();
        if (n.s == goal) break;
        if (parent[n.s].second < n.g) continue;
        int blank = 0;
        while (At(n.s, blank) != 0) ++blank;
        const int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& d : dirs) {
            const int c = blank % 4 + d[0], r = blank / 4 + d[1];
            if (c < 0 || c > 3 || r < 0 || r > 3) continue;
            const int j = r * 4 + c;
            const State next = Set(Set(n.s, blank, At(n.s, j)), j, 0);
            auto it = parent.find(next);
            if (it != parent.end() && it->second.second <= n.g + 1) continue;
            parent[next] = {n.s, n.g + 1};
            open.push({n.g + 1 + 3 * Heuristic(next), n.g + 1, next});
        }
    }
    // Walk back: each step's clicked square is where the blank went.
    std::vector<int> clicks;
    for (State s = goal; s != start; s = parent[s].first) {
        int blank = 0;
        while (At(s, blank) != 0) ++blank;
        clicks.push_back(blank);
    }
    return {clicks.rbegin(), clicks.rend()};
}

}  // namespace

int main(int argc, char** argv) {
    const bool tiles = argc == 4 && std::string(argv[3]) == "--tiles";
    if (argc != 3 && !tiles) {
        std::fprintf(stderr, "usage: %s SEED GAMES [--tiles]\n", argv[0]);
        return 2;
    }
    game::Random random(static_cast<std::uint32_t>(std::stoul(argv[1])));
    const int games = std::stoi(argv[2]);
    for (int g = 0; g < games; ++g) {
        game::Board board;
        game::Deal(board, random);
        State s = 0;
        for (int row = 1; row <= 4; ++row)
            for (int col = 1; col <= 4; ++col) s = Set(s, (row - 1) * 4 + col - 1, board[col][row]);
        std::string line;
        for (int square : Solve(s)) {
            const game::Square at{square % 4 + 1, square / 4 + 1};
            const int tile = board[at.col][at.row];
            // Check each click on the model before the test relies on it.
            if (!game::SlideTile(board, at, tile)) {
                std::fprintf(stderr, "click %d,%d does not move\n", at.col, at.row);
                return 1;
            }
            line += (tiles ? std::to_string(tile) : std::to_string(at.col) + "," + std::to_string(at.row)) + " ";
        }
        if (game::CountNotHome(board) != 0) {
            std::fprintf(stderr, "solution does not solve game %d\n", g);
            return 1;
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
