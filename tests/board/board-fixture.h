// A board engine on a fresh test game, with a delegate that writes down every report and the
// game time it came at, and helpers to lay out a board by rows of characters.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board-engine-delegate.h"
#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "persistence/saved-game-codec.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "presentation/datablock.h"
#include "presentation/effect-generator.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "support/test-game.h"

namespace grimtrail::testing {

// Writes reports as text that looks like the call, so a test can compare whole sequences as
// strings. It keeps a reference to the engine for the clock, so the engine must outlive it.
class RecordingDelegate : public BoardEngineDelegate {
  public:
    explicit RecordingDelegate(Engine& engine) : engine_(engine) {}

    struct Call {
        double ms;
        std::string text;
    };
    std::vector<Call> calls;
    int maxBlockedTiles = 0, maxLockCoverPieces = 0, maxFrozenPieces = 0;
    bool tutAccepts = true;

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.text);
        return out;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind from position 0 can match only at the front, so this is a starts-with test:
        // "piecesDestroyed(true" counts the player's matches and leaves out those with false. An
        // empty prefix counts every call.
        for (const auto& c : calls) n += c.text.rfind(prefix, 0) == 0;
        return n;
    }
    // Time of the first call that starts with `prefix`, or -1.
    double timeOf(const std::string& prefix) const {
        for (const auto& c : calls)
            if (c.text.rfind(prefix, 0) == 0) return c.ms;
        return -1;
    }
    void clear() { calls.clear(); }

    void boardPrepared() override { add("boardPrepared"); }
    void boardFilled() override { add("boardFilled"); }
    void noVailableMoves() override { add("noVailableMoves"); }
    void doneNoMoves() override { add("doneNoMoves"); }
    void piecesDestroyed(bool fromPlayer, int n, std::optional<int> lastValue,
                         std::optional<bool> perfect) override {
        // Optional arguments are written only when they are set, so expected texts must leave them
        // out too: n = 3 alone gives "piecesDestroyed(true, 3)", and with a last value of 4 and
        // perfect false it is "piecesDestroyed(true, 3, 4, false)".
        std::string t = "piecesDestroyed(" + std::string(fromPlayer ? "true" : "false") + ", " +
                        std::to_string(n);
        if (lastValue) t += ", " + std::to_string(*lastValue);
        if (perfect) t += std::string(", ") + (*perfect ? "true" : "false");
        add(t + ")");
    }
    void pieceColorDestroyed(int value, int n, Point, std::optional<bool>) override {
        add("pieceColorDestroyed(" + std::to_string(value) + ", " + std::to_string(n) + ")");
    }
    void piecesSpawned() override { add("piecesSpawned"); }
    void specialPieceAppeared(int value) override {
        add("specialPieceAppeared(" + std::to_string(value) + ")");
    }
    void readyForLevelUp() override { add("readyForLevelUp"); }
    void readyForGameOver() override { add("readyForGameOver"); }
    void prepareLevelUp() override { add("prepareLevelUp"); }
    void notifyLevelUp() override { add("notifyLevelUp"); }
    void boardCleared() override { add("boardCleared"); }
    void bombExploded() override { add("bombExploded"); }
    void freezeLevelTimer(int seconds) override {
        add("freezeLevelTimer(" + std::to_string(seconds) + ")");
    }
    // The questions for the group and the limits are answered without a record, so they don't show
    // up among the calls. The 1 agrees with piecesGroup in boardJson.
    int getPiecesGroup() override { return 1; }
    int getMaxBlockedTiles() override { return maxBlockedTiles; }
    int getMaxLockCoverPieces() override { return maxLockCoverPieces; }
    int getMaxFrozenPieces() override { return maxFrozenPieces; }
    bool checkTutRequireCount(int length) override {
        add("checkTutRequireCount(" + std::to_string(length) + ")");
        return tutAccepts;
    }
    void addInfoForTut(const std::vector<TutorialCell>& cells) override {
        std::string t = "addInfoForTut(";
        for (const auto& c : cells) t += std::to_string(c.row) + "," + std::to_string(c.col);
        add(t + ")");
    }
    void continueTutorial() override { add("continueTutorial"); }

  private:
    void add(std::string text) { calls.push_back({engine_.nowMs(), std::move(text)}); }
    Engine& engine_;
};

// A board with no move at all: no cell has a like neighbour.
inline const std::array<const char*, 7> kNoMoveRows = {"1313131", "3232323", "2121212", "1313131",
                                                       "3232323", "2121212", "1313131"};

// Characters: 1..5 colours, 0 empty (loads as a random piece), B bomb, S seeker piece,
// M colour clearer, X cross destroyer, F timer freezer, # blocked.
inline int valueOf(char ch) {
    switch (ch) {
        case 'B':
            return BOMB_PIECE_VALUE;
        case 'S':
            return MULTI_COLOR_PIECE_VALUE;
        case 'M':
            return MULTI_DESTROY_PIECE_VALUE;
        case 'X':
            return CROSS_DESTROY_PIECE_VALUE;
        case 'F':
            return FREEZE_TIME_PIECE_VALUE;
        case '#':
            return BLOCKED_VALUE;
        default:
            // Digits become their own number, so '4' gives 4. Nothing checks the character: an
            // unlisted letter yields a value outside the colours, such as 17 for 'A'.
            return ch - '0';
    }
}

inline nlohmann::json boardJson(const std::array<const char*, 7>& rows) {
    nlohmann::json board = nlohmann::json::object();
    // Rows and columns are string keys, not array positions, and indexing a missing key creates it
    // on the way. Each row must have at least seven characters.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            board[std::to_string(r)][std::to_string(c)] = {{"value", valueOf(rows[r][c])},
                                                           {"colorValue", 0}};
    return {{"piecesGroup", 1}, {"board", board}};
}

// A board block stated as JSON, as the board takes it from a saved game.
inline std::optional<BoardBlock> asBoard(const nlohmann::json& data) {
    return decodeBoardBlock(data);
}

// Returns a reference into data, for changing a cell before it is loaded. A row or column that
// isn't there is added rather than refused.
inline nlohmann::json& entry(nlohmann::json& data, int r, int c) {
    return data["board"][std::to_string(r)][std::to_string(c)];
}

// The cells of a path that runs down column 0, up column 1, down column 2, ...
inline std::vector<std::pair<int, int>> snake(int n) {
    std::vector<std::pair<int, int>> out;
    // Odd columns run upwards, so the last cell of one column touches the first of the next:
    // snake(8) ends with (6, 0), (6, 1). An n above 49 stops at 49, the whole board.
    for (int c = 0; c < 7 && static_cast<int>(out.size()) < n; ++c)
        for (int i = 0; i < 7 && static_cast<int>(out.size()) < n; ++i)
            out.push_back({c % 2 == 0 ? i : 6 - i, c});
    return out;
}

// The no-move board with `path` painted in `colour`.
inline nlohmann::json noMoveBoardWith(const std::vector<std::pair<int, int>>& path,
                                      char colour = '4') {
    std::array<std::string, 7> rows;
    for (int r = 0; r < 7; ++r) rows[r] = kNoMoveRows[r];
    // The base rows hold only 1, 2 and 3, so a path in the default 4 has no like neighbour outside
    // itself.
    for (auto [r, c] : path) rows[r][c] = colour;
    // The pointers are taken after the painting, which could move the text, and stay valid until
    // rows is destroyed, after boardJson has read them.
    std::array<const char*, 7> ptrs;
    for (int r = 0; r < 7; ++r) ptrs[r] = rows[r].c_str();
    return boardJson(ptrs);
}

struct BoardFixture : ::testing::Test {
    TestGame t{7};
    Game& game = *t.game;
    GroupPtr boardLayer = t.engine->newGroup();
    GroupPtr gameLayer = t.engine->newGroup();
    GroupPtr effectsLayer = t.engine->newGroup();
    RecordingDelegate delegate{*t.engine};
    BoardEngine engine{game.boardContext};

    BoardFixture() {
        game.datablock->loadGameAssets();
        game.swipeAudio->init();
        game.effectGenerator->init();
        engine.init(3, &delegate, boardLayer, gameLayer, effectsLayer);
    }

    // What the silent mixer played: every play so far of the sound `file` ("ice-broken"), or of
    // any sound when `file` is empty.
    NullAudio& audio() { return dynamic_cast<NullAudio&>(t.engine->audio()); }
    // Only the stem of the path is compared, so folder and extension don't matter. load clears the
    // delegate's calls but not this history. audio() throws std::bad_cast if the engine has
    // another kind of audio.
    int sounds(const std::string& file = {}) {
        int n = 0;
        for (const auto& p : audio().history())
            n += file.empty() || std::filesystem::path(p.path).stem() == file;
        return n;
    }
    // The particle effects of a kind ("bomb-explode") alive in the effects layer right now.
    int effects(const std::string& name) { return countEmitters(*effectsLayer, name); }
    static int countEmitters(const GroupObject& g, const std::string& name) {
        int n = 0;
        for (const auto& c : g.children()) {
            // Emitters can sit in groups of their own, so the search goes down through them. Name
            // and type must both fit; a plain group that bears the name isn't counted.
            if (c->isGroup()) n += countEmitters(static_cast<const GroupObject&>(*c), name);
            n += c->name == name && dynamic_cast<const ParticleEmitter*>(c.get()) != nullptr;
        }
        return n;
    }

    // Loads `data` at once (ready, nothing reported) and lets the appearances finish.
    void load(const nlohmann::json& data) {
        ASSERT_TRUE(engine.loadGame(asBoard(data), false));
        t.advance(600);
        delegate.clear();
    }
    void load(const std::array<const char*, 7>& rows) { load(boardJson(rows)); }

    nlohmann::json withPath(const std::vector<std::pair<int, int>>& path, char colour = '4') {
        return noMoveBoardWith(path, colour);
    }
    bool select(int r, int c) { return engine.selectPieceAtIndex(SwipeIndex(r, c)); }
    void selectAll(const std::vector<std::pair<int, int>>& path) {
        for (auto [r, c] : path) ASSERT_TRUE(select(r, c)) << r << "," << c;
    }
    SwipeCell& cell(int r, int c) { return *engine.board[r][c]; }
    void expectInvariants() {
        const auto v = engine.checkInvariants();
        EXPECT_TRUE(v.empty()) << ::testing::PrintToString(v);
    }
};

}  // namespace grimtrail::testing
