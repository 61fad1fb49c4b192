// The saved game of one mode, as one record from the moment it is made to the file: its three
// blocks are named where they are filled, so no caller can hand them over in the wrong order.
// The blocks are filled by their own modules (the level manager and its mode, the points
// manager, the board) and read back by them; their JSON form is saved-game-codec.h's alone.
//
// Each record names its fields once, in `fields`, which the codec walks both ways (`self` is the
// record, const when it is written; `v` takes a key and the member, or a member whose keys are
// its own: the rows and columns "0" to "6", the "item<kind>Qty" quantities). Anything not named
// there is kept in `extra`.
//
// A field is absent when the file does not hold it in a form the game can use (a later release
// may write a text where this one wrote a number): what the file held is then kept with the
// unknown fields, so that a saved game loaded and saved again is unchanged byte for byte, and
// each reader says what the absence means.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "persistence/extra-fields.h"

namespace grimtrail {

// ---- the board block ----

// The board's rows and columns, under the text keys "0" to "6".
constexpr int kSavedBoardSide = 7;

struct BoardCellBlock {
    // The piece, as the board numbers them; a value that is no whole number stays in `extra`
    // under "value" as the file held it, for the board to name.
    std::optional<int64_t> value;
    // The colour a colour clearer takes.
    std::optional<int64_t> colorValue;
    std::optional<bool> isContainLockedPiece;
    std::optional<bool> isContainFrozenPiece;
    std::optional<bool> isContainTile;
    ExtraFields extra;
    bool operator==(const BoardCellBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("value", self.value);
        v("colorValue", self.colorValue);
        v("isContainLockedPiece", self.isContainLockedPiece);
        v("isContainFrozenPiece", self.isContainFrozenPiece);
        v("isContainTile", self.isContainTile);
    }
};

struct BoardRowBlock {
    // Absent: the file holds no record for the column (what it holds instead is in `extra`).
    std::array<std::optional<BoardCellBlock>, kSavedBoardSide> cells;
    ExtraFields extra;
    bool operator==(const BoardRowBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v(self.cells);
    }
};

struct BoardCellsBlock {
    std::array<std::optional<BoardRowBlock>, kSavedBoardSide> rows;
    ExtraFields extra;
    bool operator==(const BoardCellsBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v(self.rows);
    }
};

struct BoardBlock {
    std::optional<int64_t> piecesGroup;
    // Absent: the file holds no table of cells.
    std::optional<BoardCellsBlock> board;
    ExtraFields extra;
    bool operator==(const BoardBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("piecesGroup", self.piecesGroup);
        v("board", self.board);
    }
};

// ---- the point block ----

struct PointBlock {
    std::optional<int64_t> levelPoints;
    ExtraFields extra;
    bool operator==(const PointBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("levelPoints", self.levelPoints);
    }
};

// ---- the level block ----

// The records the modes keep beside the common fields of the level block, one per mode that
// keeps one, each under its own key. A mode that needs another is one more record here and one
// more member of LevelBlock (with its line in the codec's field list); the mode's own file fills
// and reads it.

// "collectibleItems" (Bone Collector): the bones still wanted per kind, and the steps of the
// level's bone row.
struct CollectibleItemsRecord {
    std::optional<int64_t> steps;
    // By piece kind: the fields "item<kind>Qty".
    std::map<int, int64_t> itemQty;
    ExtraFields extra;
    bool operator==(const CollectibleItemsRecord&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("steps", self.steps);
        v(self.itemQty);
    }
};

// "collectibleAnyItems" (Time Attack): the flasks still wanted.
struct CollectibleAnyItemsRecord {
    std::optional<int64_t> itemAnyQty;
    ExtraFields extra;
    bool operator==(const CollectibleAnyItemsRecord&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("itemAnyQty", self.itemAnyQty);
    }
};

// "scorePanicMode" (Score Panic): the points scored against the level's attack score.
struct ScorePanicRecord {
    std::optional<int64_t> score;
    ExtraFields extra;
    bool operator==(const ScorePanicRecord&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("score", self.score);
    }
};

struct LevelBlock {
    std::optional<bool> gameOver;
    std::optional<int64_t> level;
    std::optional<int64_t> score;
    std::optional<int64_t> remainingTime;
    // Written for the earlier release's reader; this one takes the mode from the file's name.
    std::optional<int64_t> mode;
    std::optional<bool> isActiveZenMode;
    std::optional<CollectibleItemsRecord> collectibleItems;
    std::optional<CollectibleAnyItemsRecord> collectibleAnyItems;
    std::optional<ScorePanicRecord> scorePanicMode;
    ExtraFields extra;
    bool operator==(const LevelBlock&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("gameOver", self.gameOver);
        v("level", self.level);
        v("score", self.score);
        v("remainingTime", self.remainingTime);
        v("mode", self.mode);
        v("isActiveZenMode", self.isActiveZenMode);
        v("collectibleItems", self.collectibleItems);
        v("collectibleAnyItems", self.collectibleAnyItems);
        v("scorePanicMode", self.scorePanicMode);
    }
};

// ---- the saved game ----

struct SavedGame {
    // Absent when the file holds none (or none that is a record).
    std::optional<LevelBlock> levelData;
    std::optional<PointBlock> pointData;
    std::optional<BoardBlock> boardData;
    ExtraFields extra;
    bool operator==(const SavedGame&) const = default;

    template <class Self, class V>
    static void fields(Self& self, V& v) {
        v("levelData", self.levelData);
        v("pointData", self.pointData);
        v("boardData", self.boardData);
    }
};

}  // namespace grimtrail
