/*
 * Turns a direction into the engine's shared index of the adjoining cell. The named getters all go
 * through one look-up, which takes the step from the offset table by column parity and tests the
 * bounds before it asks the engine.
 */
#include "board/swipe-index.h"

#include "board/swipe-constants.h"

namespace grimtrail {

std::shared_ptr<SwipeIndex> SwipeIndex::lookUp(int r, int c) const {
    if (!engine || r < 0 || r >= BOARD_ROWS || c < 0 || c >= BOARD_COLS) return nullptr;
    return engine->indexAt(r, c);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNeighbor(int direction) const {
    if (direction < 0 || direction >= HEX_DIRECTIONS) return nullptr;
    // Going north-west from (3, 2), the even column gives (0, -1) and so (3, 1); from (3, 3) the
    // odd column gives (-1, -1) and so (2, 2).
    const HexOffset& o = hexNeighborOffset(col, direction);
    return lookUp(row + o.row, col + o.col);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthNeighbor() const {
    return getNeighbor(HEX_NORTH);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthNeighbor() const {
    return getNeighbor(HEX_SOUTH);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthWestNeighbor() const {
    return getNeighbor(HEX_NORTH_WEST);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthEastNeighbor() const {
    return getNeighbor(HEX_NORTH_EAST);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthWestNeighbor() const {
    return getNeighbor(HEX_SOUTH_WEST);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthEastNeighbor() const {
    return getNeighbor(HEX_SOUTH_EAST);
}

}  // namespace grimtrail
