#pragma once
#include <QPoint>

#include "game/Board.h"

// Where the tile panels stand in the board panel, in pixels.
namespace tileplaces {

// A tile panel's side as laid out.
constexpr int TileSide = 48;

// A tile on (col, row) stands at ((col - 1) * side + 1, (row - 1) * side + 1),
// inside the board panel's one-pixel bevel.
constexpr QPoint PlaceOf(game::Square at) { return {(at.col - 1) * TileSide + 1, (at.row - 1) * TileSide + 1}; }

}  // namespace tileplaces
