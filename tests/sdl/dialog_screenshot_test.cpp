// Every dialog and a help page drawn by the real renderer over the game scene, with the real
// fonts' measures: nothing on a dialog overlaps anything else on it, and everything lies on its
// board. GRIMTRAIL_SHOTS=DIR keeps the pictures for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app.h"
#include "game/modal-request.h"
#include "persistence/game-save.h"
#include "platform/widgets.h"
#include "screens/dialog.h"
#include "screens/help.h"
#include "screens/modal.h"
#include "support/scene-shot.h"
#include "support/screenshots.h"
#include "support/test-game.h"

using namespace grimtrail;

namespace {

// Touching by a unit or so (the game-modes rows are laid out that tight) is not overlapping.
bool overlaps(const Rect& a, const Rect& b, double slack = 1.5) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
           b.y + slack < a.y + a.h;
}

// Inside the board and clear of its frame, a few units wide.
bool inside(const Rect& outer, const Rect& r, double inset = 6) {
    return r.x >= outer.x + inset && r.y >= outer.y + inset &&
           r.x + r.w <= outer.x + outer.w - inset && r.y + r.h <= outer.y + outer.h - inset;
}

std::string describe(const DisplayObjectPtr& o) {
    if (auto t = std::dynamic_pointer_cast<TextObject>(o)) return "text \"" + t->text() + "\"";
    return o->name.empty() ? "(unnamed)" : o->name;
}

struct Item {
    DisplayObjectPtr object;
    bool scrolls;  // inside a scroll view: it may lie below the view until scrolled to
};

// The things a dialog shows on its board: its group's children but the board, and the items of
// a scroll view.
std::vector<Item> items(const GroupObject& group) {
    std::vector<Item> out;
    for (const auto& c : group.children()) {
        if (!c->isVisible || c->name.starts_with("dialog-board")) continue;
        if (auto view = std::dynamic_pointer_cast<ScrollView>(c)) {
            for (const auto& inner : view->content().children())
                if (inner->name != "spacer") out.push_back({inner, true});
            continue;
        }
        out.push_back({c, false});
    }
    return out;
}

}  // namespace

TEST(DialogScreenshot, NothingOverlapsAndEverythingLiesOnItsBoard) {
    grimtrail::testing::TempDir scratch;
    const char* keep = std::getenv("GRIMTRAIL_SHOTS");
    const std::filesystem::path dir = keep ? keep : scratch.path;
    const auto preset = findDevicePreset("desktop");
    ASSERT_TRUE(preset);
    grimtrail::testing::SceneShot shot(*preset, LevelManager::GAME_MODE_SCORE_PANIC, scratch.path);
    ASSERT_TRUE(shot.opened);
    Engine& engine = *shot.engine;
    Game& g = *shot.game;
    g.app->tovaloUrl = "https://tovalo.example";
    g.app->fbUrl = "https://social.example/tovalo";
    g.app->twitterUrl = "https://micro.example/tovalo";
    g.app->fbAppUrl = "https://social.example/grimtrail";
    g.app->fbAppUrlText = "Grimtrail on Facebook";
    engine.stage().registerScene(ModalHost::kName, [&g] { return std::make_unique<ModalHost>(g); });
    // The mode's own context help would open over the first board and take the overlay.
    g.state["showedGameContextHelp"] = {{"2", true}};
    engine.advance(500);

    const std::vector<nlohmann::json> dialogs = {
        {{"id", "options"}},
        {{"id", "pause"}},
        {{"id", "gameModes"}},
        {{"id", "gameOver"},
         {"title", "Time Up!"},
         {"text",
          "Sorry, you ran out of time!<br/><br/>Points scored: 1,234,567<br/><br/>Would you "
          "like to try again?"},
         {"canRetry", true}},
        {{"id", "message"},
         {"title", "Daily Bonus"},
         {"text",
          "Welcome back! Here is a thunder bolt for you.<br/>Come back tomorrow for more."}},
        {{"id", "credits"}, {"title", "About Grimtrail"}},
        {{"id", "appRater"}},
        {{"target", "help"}, {"id", "gameModeDesc"}, {"mode", 3}},
    };
    // The continue question comes last: the game modes' Bone Collector with a saved game.
    g.GameData->saveGame(1, {{"levelPoints", 1}}, {{"level", 2}, {"mode", 1}}, {});
    const nlohmann::json question = {{"id", "gameModes"}, {"ask", 1}};
    auto all = dialogs;
    all.push_back(question);
    for (const auto& params : all) {
        const std::string id = params == question ? "continue" : params["id"];
        SCOPED_TRACE(id);
        ModalRequest r;
        r.options.isModal = true;
        r.options.params = params;
        ASSERT_TRUE(showModal(g, std::move(r)));
        engine.advance(400);
        if (params == question) {
            auto b = findButton(engine.stage().overlay()->viewPtr(), "bone-collector-button");
            ASSERT_NE(b, nullptr);
            const Rect at = b->contentBounds();
            engine.input().queueTouch(TouchPhase::began, at.x + at.w / 2, at.y + at.h / 2);
            engine.advance(20);
            engine.input().queueTouch(TouchPhase::ended, at.x + at.w / 2, at.y + at.h / 2);
            engine.advance(400);
            ASSERT_NE(findButton(engine.stage().overlay()->viewPtr(), "continue-button"), nullptr);
        }
        auto* host = dynamic_cast<ModalHost*>(engine.stage().overlay());
        ASSERT_NE(host, nullptr);
        GroupPtr group;
        if (auto* d = dynamic_cast<Dialog*>(host->handler)) {
            group = d->getTopDialog()->group;
        } else {
            group = static_cast<Help*>(host->handler)->page;
        }
        ASSERT_NE(group, nullptr);
        const Rect board = group->children().front()->contentBounds();
        const auto shown = items(*group);
        for (size_t i = 0; i < shown.size(); ++i) {
            const DisplayObjectPtr& o = shown[i].object;
            Rect a = o->contentBounds();
            Rect within = board;
            if (shown[i].scrolls) {
                within.y = a.y - 10;
                within.h = a.h + 20;
            }
            if (o->name != "close-button") {
                EXPECT_TRUE(inside(within, a)) << describe(o) << " leaves the board";
            }
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(overlaps(a, shown[j].object->contentBounds()))
                    << describe(o) << " overlaps " << describe(shown[j].object);
            }
        }
        engine.runFrame(true);
        EXPECT_TRUE(shot.host.saveScreenshot((dir / ("dialog-" + id + ".png")).string()));
        engine.stage().hideOverlay();
        engine.advance(20);
    }
}
