#include "board/swipe-index.h"

#include "board/swipe-constants.h"

namespace grimtrail {

std::shared_ptr<SwipeIndex> SwipeIndex::lookUp(int r, int c) const {
    if (!engine || r < 0 || r >= BOARD_ROWS || c < 0 || c >= BOARD_COLS) return nullptr;
    return engine->indexAt(r, c);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthNeighbor() const {
    return lookUp(row - 1, col);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthNeighbor() const {
    return lookUp(row + 1, col);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthWestNeighbor() const {
    return lookUp(col % 2 == 0 ? row : row - 1, col - 1);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getNorthEastNeighbor() const {
    return lookUp(col % 2 == 0 ? row : row - 1, col + 1);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthWestNeighbor() const {
    return lookUp(col % 2 == 0 ? row + 1 : row, col - 1);
}

std::shared_ptr<SwipeIndex> SwipeIndex::getSouthEastNeighbor() const {
    return lookUp(col % 2 == 0 ? row + 1 : row, col + 1);
}

}  // namespace grimtrail
