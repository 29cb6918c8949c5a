#pragma once
#include "game/Board.h"

namespace game {

// A tile panel's side as laid out; the rules below take the panel's current size.
constexpr int TileSide = 48;

// A tile on (col, row) stands at ((col - 1) * w + 1, (row - 1) * h + 1) inside
// the container's one-pixel bevel, and back.
constexpr int PanelLeft(int col, int w) { return (col - 1) * w + 1; }
constexpr int PanelTop(int row, int h) { return (row - 1) * h + 1; }
constexpr Square SquareAt(int left, int top, int w, int h) { return {(left - 1) / w + 1, (top - 1) / h + 1}; }

}  // namespace game
