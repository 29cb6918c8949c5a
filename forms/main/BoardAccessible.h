#pragma once
#include <functional>

#include "game/Board.h"
#include "platform/ui/Panels.h"

// The board as screen readers meet it: a table of 4 x 4 squares in board
// order, row by row. A tile's square is the tile's own button, named by what
// it shows; the empty square is a cell of its own named "empty". A mouse
// player's window does not change.
namespace boardaccessible {

// The tile panel that stands on a square, or null where it is empty.
using Occupant = std::function<platform::TPanel*(game::Square)>;

// Makes `board` read as that table; before its tiles are made.
void Attach(platform::TPanel* board, Occupant occupant);

// Tells screen readers that tiles changed places (a move, a new deal).
void TilesMoved(platform::TPanel* board);

}  // namespace boardaccessible
