// The special pieces and the thunder power-up's targets.
#include "board/board-art.h"
#include "board/board-events.h"
#include "board/swipe-engine.h"

#include <algorithm>
#include <cmath>

#include "board/board-context.h"
#include "board/swipe-engine-detail.h"
#include "board/swipe-utils.h"
#include "common/utils.h"
#include "kiv/timer.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/sprite.h"

namespace grimtrail {

using namespace engine_detail;

// Carries out the special pieces and the thunder strikes, destroying the cells they hit and
// reporting the pieces to the delegate. A double tap enters through activateSpecialPieceAt, which
// picks the effect by the cell's value. The bomb and the time freeze do their work within the
// call; the colour clearer, the seekers and the cross first mark or launch, and finish later from
// callbacks. multiDestroyCount and seekersCount hold the hits still outstanding, and the closing
// report is sent when they run out. Cells are destroyed through destroyCell, which also passes a
// destroyed tile on to tileDestroyed.
void BoardEngine::destroyCell(const SwipeCellPtr& cell, const GroupPtr& layer, int effectValue) {
    if (cell->destroy(layer, effectValue)) tileDestroyed();
}

// True means the tap was accepted, not that something was set off: an ordinary piece falls through
// to the default case and still returns true. A tap off the board, or while any cell is unsettled,
// is refused.
bool BoardEngine::activateSpecialPieceAt(int row, int col) {
    const SwipeCellPtr cell = cellForInput(row, col, "a double tap");
    if (!cell) return false;
    if (!isBoardReady(true)) return false;
    // The held path is dropped only after the checks, so a refused tap leaves it in place.
    deselectPiece(false);
    const SwipeIndex& index = *cell->index;
    switch (cell->value) {
        case BOMB_PIECE_VALUE:
            explodeBomb(index);
            break;
        case MULTI_DESTROY_PIECE_VALUE:
            activateMultiDestroyPiece(index);
            break;
        case MULTI_COLOR_PIECE_VALUE:
            activateMultiColorPiece(index);
            break;
        case CROSS_DESTROY_PIECE_VALUE:
            activateCrossDestroyPiece(index);
            break;
        case FREEZE_TIME_PIECE_VALUE:
            activateFreezeTimePiece(index);
            break;
        default:
            break;
    }
    return true;
}

// Bombs chain by recursion, and each one reports its own pieces. A bomb beside three ordinary
// pieces and another bomb reports 1 + 3 = 4, after the inner bomb's own report, provided the inner
// blast took none of those three.
void BoardEngine::explodeBomb(const SwipeIndex& index) {
    const SwipeCellPtr bomb = getCell(index);
    if (!bomb) return;
    game.boardEvents.send(SpecialPieceActivated{BOMB_PIECE_VALUE});
    reportTo().bombExploded();
    // This bomb goes before its neighbours are visited, so a nested explosion meets its cell
    // already destroyed.
    destroyCell(bomb, effectsGroup, BOMB_PIECE_VALUE);
    int count = 1;
    const int k = cellNumber(index.row, index.col);
    for (const int d :
         {HEX_NORTH_WEST, HEX_NORTH_EAST, HEX_SOUTH_EAST, HEX_SOUTH_WEST, HEX_NORTH, HEX_SOUTH}) {
        const int n = NEIGHBOURS[k][d];
        // A negative number means the board ends in that direction.
        if (n < 0) continue;
        const SwipeCellPtr cell = board[n / BOARD_COLS][n % BOARD_COLS];
        if (!cell->isReady() || cell->isBlocked()) continue;
        if (cell->isBomb()) {
            // Not added to count, since the nested call reports that bomb and whatever it
            // destroys.
            explodeBomb(*cell->index);
            continue;
        }
        cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
        ++count;
    }
    reportTo().piecesDestroyed(false, count);
}

// Clears the settled pieces of the clearer's colour in two stages. Each match is marked and
// counted here; when its mark has played, multiDestroyMarkEnded destroys it and counts down, and
// the last one takes the clearer along.
void BoardEngine::activateMultiDestroyPiece(const SwipeIndex& index) {
    const SwipeCellPtr clearer = getCell(index);
    if (!clearer) return;
    const int colour = clearer->piece ? clearer->piece->colorValue : 0;
    game.boardEvents.send(SpecialPieceActivated{MULTI_DESTROY_PIECE_VALUE});
    clearer->isDestroying = true;
    clearer->multiDestroyCount = 0;
    clearer->callback = this;
    clearer->shake();

    // A mark on `cell` that tells `onEnd` when it has played; a timer stands in for an
    // animation whose strip cannot be read, so the clearer always finishes.
    auto mark = [this](const SwipeCellPtr& cell, std::function<void()> onEnd) {
        std::function<void()> step;
        // With no onEnd, step stays empty: the clearer's own mark is for show and is not counted.
        if (onEnd) step = guarded(onEnd);
        auto anim = game.boardArt->createPieceMarkAnim();
        if (!anim) {
            if (step) game.kivtimer->performWithDelay(1000, step);
            return;
        }
        const Point p = cell->position();
        if (effectsGroup) effectsGroup->insert(anim);
        anim->x = p.x;
        anim->y = p.y;
        anim->setScale(1.6, 1.6);
        // The handler is stored in the sprite itself, so a shared pointer in it would keep the
        // sprite alive for good.
        std::weak_ptr<SpriteObject> weak = anim;
        anim->onEnded = [weak, step] {
            if (auto a = weak.lock()) a->removeSelf();
            if (step) step();
        };
        anim->play();
    };
    mark(clearer, nullptr);
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLS; ++c) {
            const SwipeCellPtr cell = board[r][c];
            // The clearer's colorValue is compared with the value of the other cells, not with
            // their colorValue.
            if (cell->value != colour || !cell->isReady()) continue;
            cell->isDestroying = true;
            cell->shake();
            // resetBoard can replace the cells while a mark is playing, so the callback must not
            // keep the old ones alive.
            std::weak_ptr<SwipeCell> weakClearer = clearer, weakCell = cell;
            mark(cell, [weakClearer, weakCell] {
                auto from = weakClearer.lock();
                auto target = weakCell.lock();
                if (from && target) from->markPieceAnimationEnded(target);
            });
            ++clearer->multiDestroyCount;
        }
    }
    // The total is kept apart because multiDestroyCount runs down: with five matches it goes from
    // 5 to 0, while this stays 5 for the report.
    clearer->multiDestroyPiecesCount = clearer->multiDestroyCount;
    // With no match there is no mark whose end could finish the clearer, so the finish is called
    // for directly, with no target.
    if (clearer->multiDestroyCount == 0) clearer->markPieceAnimationEnded(nullptr);
}

// A null target counts nothing down and only lets the clearer finish, as happens when no piece
// matched.
void BoardEngine::multiDestroyMarkEnded(const SwipeCellPtr& clearer,
                                        const SwipeCellPtr& targetCell) {
    if (targetCell) {
        targetCell->unShake();
        cellWillDestroy(targetCell);
        destroyCell(targetCell, group, targetCell->value);
        --clearer->multiDestroyCount;
    }
    if (clearer->multiDestroyCount == 0) {
        clearer->unShake();
        destroyCell(clearer, group, 0);
        // The clearer itself is not in this number: five matches report 5, though six cells went.
        reportTo().piecesDestroyed(false, clearer->multiDestroyPiecesCount, 0);
        clearer->multiDestroyPiecesCount = 0;
    }
}

// Sends seekers to between 6 and 10 different cells, or fewer if the board has fewer that qualify.
// The piece itself is destroyed at the start, the targets one by one as the seekers arrive.
void BoardEngine::activateMultiColorPiece(const SwipeIndex& index) {
    const SwipeCellPtr own = getCell(index);
    if (!own) return;
    game.boardEvents.send(SpecialPieceActivated{MULTI_COLOR_PIECE_VALUE});
    destroyCell(own, effectsGroup, 0);
    seekersCount = 0;
    int seekers = static_cast<int>(game.random.uniform(6, 10));
    // The count of candidates and the draw must share this test. If the draw were stricter, its
    // loop could run out of cells and never end.
    auto eligible = [&](const SwipeCellPtr& cell) {
        return !cell->isBlocked() && cell->isReady() && cell != own;
    };
    int candidates = 0;
    for (auto& row : board)
        for (auto& cell : row)
            if (eligible(cell)) ++candidates;
    // Never look for more targets than the board holds.
    seekers = std::min(seekers, candidates);
    std::array<bool, CELLS> drawn{};
    const Point from = own->position();
    for (int i = 0; i < seekers; ++i) {
        SwipeCellPtr target;
        // Draws until it hits an eligible cell not taken before. This ends because seekers is at
        // most the number of candidates: a draw of 9 with 7 eligible cells sends 7 seekers, each
        // to its own cell.
        for (;;) {
            const int r = static_cast<int>(game.random.uniform(0, BOARD_ROWS - 1));
            const int c = static_cast<int>(game.random.uniform(0, BOARD_COLS - 1));
            const SwipeCellPtr& cell = board[r][c];
            if (eligible(cell) && !drawn[cellNumber(r, c)]) {
                drawn[cellNumber(r, c)] = true;
                target = cell;
                break;
            }
        }
        const Point to = target->position();
        auto seeker = game.swipeUtils->createTargetSeeker(group);
        seeker->x = from.x;
        seeker->y = from.y;
        seeker->rotation = game.utils->calcAngleRotation(from.x, from.y, to.x, to.y);
        TransitionParams t;
        t.x = to.x;
        t.y = to.y;
        // A square root, not hypot: IEEE rounds it the same in every build, so a replay of a
        // game played in the browser times the seeker as the native game does.
        const double dx = to.x - from.x, dy = to.y - from.y;
        // The time grows with the distance, so the seekers fly equally fast on average: dx = 30
        // and dy = 40 give a length of 50 and a time of 200.
        t.time = std::sqrt(dx * dx + dy * dy) * 4;
        t.transition = Easing::inQuart;
        std::weak_ptr<DisplayObject> weakSeeker = seeker;
        // The index is kept, not the cell; the cell is looked up on arrival, so the hit falls on
        // whatever it holds by then.
        std::shared_ptr<SwipeIndex> targetIndex = target->index;
        auto arrived = guarded([this, weakSeeker, targetIndex] {
            seekerReachedTarget(targetIndex, weakSeeker.lock());
        });
        t.onComplete = [arrived, weakSeeker] {
            arrived();
            // After a reset the seeker only has to go.
            if (auto s = weakSeeker.lock()) s->removeSelf();
        };
        game.engine.transitions().to(seeker, t);
        ++seekersCount;
    }
    // With nothing to seek the piece is spent at once, so the refill still comes.
    if (seekersCount == 0) reportTo().piecesDestroyed(false, 6);
}

// Runs once per arriving seeker. The count goes down even when no cell is found, as otherwise the
// closing report would never come. That report gives a fixed 6, whatever the number of hits.
void BoardEngine::seekerReachedTarget(const std::shared_ptr<SwipeIndex>& index,
                                      const std::shared_ptr<DisplayObject>& seeker) {
    const SwipeCellPtr cell = index ? getCell(*index) : nullptr;
    if (cell) {
        if (isOrdinary(cell->value)) cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
    }
    --seekersCount;
    game.swipeUtils->deleteSprite(seeker);
    if (seekersCount <= 0) reportTo().piecesDestroyed(false, 6);
}

// Works in two parts: this one marks the cells on all six arms and fires the projectiles, and
// after 300 ms the second part destroys them.
void BoardEngine::activateCrossDestroyPiece(const SwipeIndex& index) {
    if (!isBoardReady(true)) return;
    const SwipeCellPtr cross = getCell(index);
    if (!cross) return;
    game.boardEvents.send(SpecialPieceActivated{CROSS_DESTROY_PIECE_VALUE});
    crossDestroyList.clear();
    const int k = cellNumber(index.row, index.col);
    const Point from = cross->position();
    for (const int d :
         {HEX_NORTH, HEX_SOUTH, HEX_NORTH_WEST, HEX_NORTH_EAST, HEX_SOUTH_WEST, HEX_SOUTH_EAST}) {
        // Walks to the edge of the board without testing what the cells hold. If there is no cell
        // that way, last stays -1 and the projectile ends where it starts.
        int at = k, last = -1;
        while (NEIGHBOURS[at][d] >= 0) {
            at = NEIGHBOURS[at][d];
            const SwipeCellPtr& cell = board[at / BOARD_COLS][at % BOARD_COLS];
            cell->isDestroying = true;
            crossDestroyList.add(cell);
            last = at;
        }
        const Point to = last >= 0 ? board[last / BOARD_COLS][last % BOARD_COLS]->position() : from;
        game.swipeUtils->createFireProjectileEffect(effectsGroup, from.x, from.y, to.x, to.y);
    }
    game.boardEvents.send(CrossDestroyFired{from, effectsGroup});
    cross->isDestroying = true;
    crossDestroyList.add(cross);
    // Kept so that resetBoard can cancel the second part.
    crossTimer_ =
        game.kivtimer->performWithDelay(300, guarded([this] { activateCrossDestroyPiecePart2(); }));
}

void BoardEngine::activateCrossDestroyPiecePart2() {
    crossTimer_.reset();
    // The list is copied and emptied first, so nothing set off by the destruction finds the old
    // cells in it.
    const auto cells = crossDestroyList.toVector();
    crossDestroyList.clear();
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        const SwipeCellPtr& cell = *it;
        if (isOrdinary(cell->value)) cellWillDestroy(cell);
        destroyCell(cell, effectsGroup, cell->value);
    }
    // The cross counts too: arms with 10 cells in all report 11.
    reportTo().piecesDestroyed(false, static_cast<int>(cells.size()));
}

// Needs no second stage: the piece is destroyed and reported as one before the delegate is asked
// to freeze the timer.
void BoardEngine::activateFreezeTimePiece(const SwipeIndex& index) {
    const SwipeCellPtr cell = getCell(index);
    if (!cell) return;
    destroyCell(cell, effectsGroup, 0);
    reportTo().piecesDestroyed(false, 1);
    reportTo().freezeLevelTimer(FREEZE_TIME_DURATION);
}

// Staggers the launches by 100 ms, so three targets fire after 100, 200 and 300 ms. The counter is
// overwritten, not added to, so a new volley replaces what was left of an earlier one.
void BoardEngine::startThunder(const std::vector<SwipeCellPtr>& targets) {
    randomDestroyCount = static_cast<int>(targets.size());
    for (size_t i = 0; i < targets.size(); ++i) {
        std::weak_ptr<SwipeCell> weak = targets[i];
        game.kivtimer->performWithDelay(100.0 * static_cast<double>(i + 1), guarded([this, weak] {
                                            auto cell = weak.lock();
                                            if (!cell) return;
                                            const Point p = cell->position();
                                            // Asked for at launch, not when the volley is ordered,
                                            // so it fits the cell's position at that moment.
                                            const Point from = reportTo().getFireballOrigin(p);
                                            game.swipeUtils->shootFireballAtTarget(
                                                effectsGroup, from.x, from.y, cell, this);
                                        }));
    }
}

// Takes up to n cells with a tile, from the last row and column backwards. False means there was
// none and nothing was launched.
bool BoardEngine::destroyArcadeTile(int n) {
    std::vector<SwipeCellPtr> targets;
    for (int r = BOARD_ROWS - 1; r >= 0 && static_cast<int>(targets.size()) < n; --r)
        for (int c = BOARD_COLS - 1; c >= 0 && static_cast<int>(targets.size()) < n; --c)
            if (board[r][c]->isContainTile()) targets.push_back(board[r][c]);
    if (targets.empty()) return false;
    startThunder(targets);
    return true;
}

// With a value, takes the first n cells holding it, from the last row and column backwards.
// Without one, each cell visited is taken with a chance of 49 in 100 (a draw from 1 to 49), so
// fewer than n may be hit, or none, which returns false.
bool BoardEngine::destroyRandomPieces(std::optional<int> value, int n) {
    std::vector<SwipeCellPtr> targets;
    for (int r = BOARD_ROWS - 1; r >= 0 && static_cast<int>(targets.size()) < n; --r) {
        for (int c = BOARD_COLS - 1; c >= 0 && static_cast<int>(targets.size()) < n; --c) {
            const SwipeCellPtr& cell = board[r][c];
            const bool take = value ? cell->value == *value : game.random.uniform(1, 100) < 50;
            if (take) targets.push_back(cell);
        }
    }
    if (targets.empty()) return false;
    startThunder(targets);
    return true;
}

// A fireball flies for half a second while the board stays open to the player, so its cell may
// have changed on the way. It destroys only a piece that is settled in its cell on a board in
// its ready state with no refill under way; a cell that was emptied meanwhile (a released path,
// a special piece), one whose new piece is still falling in or appearing, or a board that is
// levelling up, ending or shuffling just gets the burst: nothing is destroyed, reported or paid.
// A path the player is holding is dropped before the cell goes, as a double tap drops it: the
// refill that follows moves pieces down the columns, under the cells the path has taken.
void BoardEngine::onZeusThunderPieceDestroyed(const SwipeCellPtr& cell) {
    // Every arrival counts, even one that destroys nothing, and the counter stops at 0.
    randomDestroyCount = std::max(0, randomDestroyCount - 1);
    const bool refilling = isSpawningPieces || dropPiecesCount > 0;
    if (!cell || !isStateReady() || refilling || !cell->isReady()) return;
    if (selectingList.length() > 0) deselectPiece(false);
    cellWillDestroy(cell, false);
    destroyCell(cell, effectsGroup, cell->value);
    reportTo().piecesDestroyed(false, 1, 1, false);
}

}  // namespace grimtrail
