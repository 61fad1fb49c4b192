// A game launched the way the program launches one (`--mode M`, `--continue`, a fixed seed) on
// the virtual clock, and played through queued touches only: swipes over cell centres, double
// taps made by the engine from two quick presses, and dialog buttons pressed at their centres.
// What the game showed and played is read back from the display tree and the silent mixer.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/swipe-engine.h"
#include "board/swipe-utils.h"
#include "game/command-line.h"
#include "game/game.h"
#include "game/startup.h"
#include "kiv/kiv-utils.h"
#include "platform/audio.h"
#include "platform/bitmap-font.h"
#include "platform/display.h"
#include "platform/engine.h"
#include "platform/stage.h"
#include "platform/widgets.h"
#include "presentation/game-scene.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/swipe-engine-delegate.h"
#include "support/test-game.h"

namespace grimtrail::testing {

using Cell = std::pair<int, int>;

struct FlowGame {
    std::unique_ptr<TestEngine> t;
    std::unique_ptr<Game> game;
    Engine* engine = nullptr;
    // Every announcement the scene put up, in order ("GET READY!", "LEVEL UP!", ...).
    std::vector<std::string> announcements;

    // Launches mode `mode` with `documents` as the save folder. `beforeOpen` runs once the Game
    // has loaded its tables and before the game scene opens, 1000 ms into the launch: the place
    // to plant a saved game or a flag of the player's state. A mode of -1 is a bare launch, which
    // shows the splash and then the menu; it returns before the first frame. `thunder` is the
    // `--thunder` switch; `seed` the launch's `--seed`.
    FlowGame(const std::string& documents, int mode, bool resume,
             const std::function<void(Game&)>& beforeOpen = {}, bool thunder = false,
             uint64_t seed = 1) {
        CommandLine cl;
        cl.thunder = thunder;
        cl.mode = mode;
        cl.continueGame = resume;
        cl.seed = seed;
        cl.seedGiven = true;
        cl.documents = documents;
        StartupPlan plan;
        std::string error;
        if (!planStartup(cl, plan, error)) throw std::runtime_error(error);
        t = std::make_unique<TestEngine>(plan.content);
        engine = t->engine.get();
        game = startGame(*engine, cl, plan, [](Game&, uint64_t) { return FirstScene{}; });
        if (beforeOpen) beforeOpen(*game);
        engine->addFrameListener([this] { watchAnnouncements(); });
        if (mode < 0) return;
        runUntil([this] { return scene() != nullptr && !engine->stage().isChangingScene(); }, 3000);
    }
    ~FlowGame() {
        // The scenes go while the modules they use still exist.
        if (engine) engine->stage().shutdown();
    }
    FlowGame(const FlowGame&) = delete;
    FlowGame& operator=(const FlowGame&) = delete;

    GameScene* scene() { return game->gameBoard; }
    SwipeEngineDelegate& controller() { return *game->swipeEngine; }
    BoardEngine& board() { return *controller().boardEngine(); }
    LevelManager& levels() { return *game->levelManager; }
    GameSession& session() { return *game->session; }
    LevelTimer& timer() { return game->session->levelTimer; }
    double now() const { return engine->nowMs(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(false);
    }
    void advance(double ms) { engine->advance(ms); }
    // Runs frames until `done` holds, at most `ms` of game time; answers whether it held.
    bool runUntil(const std::function<bool()>& done, double ms) {
        const double end = now() + ms;
        while (!done()) {
            if (now() >= end) return false;
            engine->runFrame(false);
        }
        return true;
    }
    // The countdown runs: a level has started, or a pause has been lifted.
    bool counting() { return timer().countdownTimer != nullptr; }
    bool ready() { return controller().isStateReady(); }
    // The level runs and a finger reaches the board: no overlay, and no scene change (an
    // overlay's closing zoom among them) that would drop touches.
    bool playing() {
        return ready() && counting() && !overlay() && !engine->stage().isChangingScene();
    }
    Scene* overlay() { return engine->stage().overlay(); }

    // ---- touches ----

    // The content point at the centre of a cell, where a finger would touch it.
    Point cellPoint(Cell cell) {
        const Point& p = *game->swipeUtils->getPiecePos(cell.first, cell.second);
        return {game->kiv->centerPosX(p.x), game->kiv->centerY + p.y};
    }
    void touch(TouchPhase phase, Point p) { engine->input().queueTouch(phase, p.x, p.y); }
    // A quick finger: down on the first cell, over each of the others two frames apart, and
    // (unless held) up on the last.
    void swipe(const std::vector<Cell>& cells, bool release = true) {
        if (cells.empty()) return;
        touch(TouchPhase::began, cellPoint(cells.front()));
        frames(2);
        for (size_t i = 1; i < cells.size(); ++i) {
            touch(TouchPhase::moved, cellPoint(cells[i]));
            frames(2);
        }
        if (!release) return;
        touch(TouchPhase::ended, cellPoint(cells.back()));
        frames(1);
    }
    void releaseAt(Cell cell) {
        touch(TouchPhase::ended, cellPoint(cell));
        frames(1);
    }
    // Two presses 100 ms apart on one spot: the engine makes the double tap of them.
    void doubleTap(Point p) {
        for (int i = 0; i < 2; ++i) {
            touch(TouchPhase::began, p);
            frames(2);
            touch(TouchPhase::ended, p);
            frames(4);
        }
    }
    void doubleTap(Cell cell) { doubleTap(cellPoint(cell)); }
    // A button of that name is on show where a finger could find it.
    bool shows(const std::string& name) {
        return findButton(engine->stage().root(), name) != nullptr;
    }
    // The button a finger would find under that name, pressed and released at its centre.
    bool press(const std::string& name) {
        const auto button = findButton(engine->stage().root(), name);
        if (!button) return false;
        const Rect r = button->contentBounds();
        const Point centre{r.x + r.w / 2, r.y + r.h / 2};
        touch(TouchPhase::began, centre);
        frames(2);
        touch(TouchPhase::ended, centre);
        frames(1);
        return true;
    }
    void backKey() {
        engine->input().queueKey("back", "up");
        frames(1);
    }

    // ---- what was shown and heard ----

    int sounds(const std::string& stem) {
        int n = 0;
        for (const auto& p : dynamic_cast<NullAudio&>(engine->audio()).history())
            n += std::filesystem::path(p.path).stem() == stem;
        return n;
    }
    // Lets go of the announcements held so far (the texts stay listed): a census of live
    // display objects must not count what the test itself keeps.
    void releaseAnnouncements() { seen_.clear(); }
    int announced(const std::string& text) const {
        int n = 0;
        for (const auto& a : announcements) n += a == text;
        return n;
    }

  private:
    void watchAnnouncements() {
        GameScene* s = scene();
        if (!s || !s->effectsGroup) return;
        for (const auto& child : s->effectsGroup->children()) {
            if (child->name != "announcement") continue;
            bool known = false;
            for (const auto& seen : seen_) known = known || seen.get() == child.get();
            if (known) continue;
            // Held, so that no later announcement can take its address.
            seen_.push_back(child);
            if (auto* text = dynamic_cast<BitmapTextObject*>(child.get()))
                announcements.push_back(text->text());
        }
    }
    std::vector<std::shared_ptr<DisplayObject>> seen_;
};

}  // namespace grimtrail::testing
