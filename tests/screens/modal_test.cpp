// The modal host, its dialogs and its help pages over a game on the virtual clock, driven
// through touches at the buttons' centres and the back key: what each dialog shows, what each
// button does to the game beneath, the second handler, the touches held off the board, and what
// the host leaves behind when it closes.
#include <gtest/gtest.h>

#include "game/app.h"
#include "game/modal-request.h"
#include "kiv/kiv-utils.h"
#include "kiv/timer.h"
#include "persistence/game-save.h"
#include "persistence/global-tables.h"
#include "platform/later-assets.h"
#include "platform/widgets.h"
#include "presentation/datablock.h"
#include "presentation/game-scene.h"
#include "presentation/swipe-audio.h"
#include "rules/level-manager.h"
#include "rules/level-timer.h"
#include "rules/points-manager.h"
#include "rules/score-manager.h"
#include "rules/swipe-engine-delegate.h"
#include "screens/dialog.h"
#include "screens/help.h"
#include "screens/menu.h"
#include "screens/modal.h"
#include "support/tables-json.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

constexpr double kSettle = 400;  // past the overlay's 300 ms zoom

struct HostFixture {
    testing::TestGame t;
    Game& game;
    Engine& engine;
    // The modes the game-modes dialog asked for, with their continue flags.
    std::vector<std::pair<int, bool>> selected;

    explicit HostFixture(std::string documents = {})
        : t(1, {}, {}, std::move(documents)), game(*t.game), engine(*t.engine) {
        Stage& stage = engine.stage();
        stage.registerScene(GameScene::kName, [this] { return std::make_unique<GameScene>(game); });
        stage.registerScene(MenuScene::kName, [this] { return std::make_unique<MenuScene>(game); });
        stage.registerScene(ModalHost::kName, [this] { return std::make_unique<ModalHost>(game); });
    }
    GameScene& play(int mode) {
        SceneOptions o;
        o.params = {.mode = mode, .continueGame = false};
        engine.stage().gotoScene(GameScene::kName, o);
        engine.advance(20);
        return *game.gameBoard;
    }
    ModalHost* host() { return dynamic_cast<ModalHost*>(engine.stage().overlay()); }
    Dialog* dialog() { return host() ? dynamic_cast<Dialog*>(host()->handler) : nullptr; }
    ModalHost& open(SceneParams params, bool modal = true) {
        ModalRequest r;
        r.options.effect = SceneEffect::zoomOutInFade;
        r.options.time = 300;
        r.options.isModal = modal;
        r.options.params = std::move(params);
        r.gameModeSelected = [this](int mode, bool cont) { selected.emplace_back(mode, cont); };
        showModal(game, std::move(r));
        engine.advance(kSettle);
        return *host();
    }
    ModalHost& openGameOver(bool canRetry = true) {
        return open(
            {.dialog = DialogId::gameOver,
             .content = {.title = "Time Up!",
                         .text = "Sorry, you ran out of time!<br/><br/>Points scored: 1,234",
                         .canRetry = canRetry}});
    }
    // A finger down and up at a point of the content area, a frame apart.
    void tapAt(double x, double y) {
        engine.input().queueTouch(TouchPhase::began, x, y);
        engine.advance(20);
        engine.input().queueTouch(TouchPhase::ended, x, y);
        engine.advance(20);
    }
    std::shared_ptr<ButtonBase> button(const std::string& name) {
        return host() ? findButton(host()->viewPtr(), name) : nullptr;
    }
    void press(const std::string& name) {
        auto b = button(name);
        ASSERT_NE(b, nullptr) << "no button " << name << " on show";
        const Rect r = b->contentBounds();
        tapAt(r.x + r.w / 2, r.y + r.h / 2);
        engine.advance(kSettle);
    }
    // A finger dragged upwards by `dy` from (x, y) over ten frames, then let go.
    void dragUp(double x, double y, double dy) {
        engine.input().queueTouch(TouchPhase::began, x, y);
        for (int i = 1; i <= 10; ++i) {
            engine.advance(20);
            engine.input().queueTouch(TouchPhase::moved, x, y - dy * i / 10);
        }
        engine.advance(20);
        engine.input().queueTouch(TouchPhase::ended, x, y - dy);
        engine.advance(1000);
    }
    bool back() {
        const bool taken = engine.input().dispatchKey({"back", "up"});
        engine.advance(kSettle);
        return taken;
    }
    std::optional<DialogId> topId() {
        Dialog* d = dialog();
        DialogPtr top = d ? d->getTopDialog() : nullptr;
        return top ? top->id : std::nullopt;
    }
};

using Names = std::vector<std::string>;

Names buttonsOnShow(HostFixture& f, const Names& candidates) {
    Names out;
    for (const auto& n : candidates)
        if (f.button(n)) out.push_back(n);
    return out;
}

const Names kAllButtons = {"close-button",
                           "menu-button",
                           "help-button",
                           "retry-button",
                           "information-button",
                           "zombie-strike-button",
                           "bone-collector-button",
                           "score-panic-button",
                           "time-attack-button",
                           "music-checkbox",
                           "sfx-checkbox",
                           "tovaloUrl",
                           "fbUrl",
                           "twitterUrl",
                           "fbAppUrl"};

TEST(ModalHost, EachDialogShowsItsButtonsOnADarkBoard) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_TIME_ATTACK);
    struct Case {
        SceneParams params;
        Names buttons;
    };
    const Case cases[] = {
        {{.dialog = DialogId::options}, {"close-button", "music-checkbox", "sfx-checkbox"}},
        {{.dialog = DialogId::pause},
         {"close-button", "menu-button", "help-button", "music-checkbox", "sfx-checkbox"}},
        {{.dialog = DialogId::gameModes},
         {"close-button", "information-button", "zombie-strike-button", "bone-collector-button",
          "score-panic-button", "time-attack-button"}},
        {{.dialog = DialogId::gameOver,
          .content = {.title = "Time Up!", .text = "x", .canRetry = true}},
         {"menu-button", "retry-button"}},
        {{.dialog = DialogId::gameOver, .content = {.title = "Time Up!", .text = "x"}},
         {"menu-button"}},
        {{.dialog = DialogId::message, .content = {.title = "Hello", .text = "a<br/>b"}},
         {"close-button"}},
        {{.dialog = DialogId::credits, .content = {.title = "About Grimtrail"}},
         {"close-button", "tovaloUrl", "fbUrl", "twitterUrl", "fbAppUrl"}},
        {{.dialog = DialogId::appRater}, {"close-button"}},
        {{.mode = 1, .target = ModalTarget::help, .helpPage = HelpPage::gameModeDesc},
         {"close-button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        ModalHost& h = f.open(c.params);
        EXPECT_EQ(buttonsOnShow(f, kAllButtons), c.buttons);
        ASSERT_NE(h.darkBg, nullptr);
        EXPECT_DOUBLE_EQ(h.darkBg->fill.a, 0.7);
        EXPECT_GE(h.darkBg->width(), f.engine.content().viewableContentWidth());
        f.engine.stage().hideOverlay();
        f.engine.advance(20);
    }
}

// Resume gives back exactly what the pause took: a step pending before the pause fires only
// after the close button or the back key, with the time it had left, and a call paused on its
// own stays paused.
TEST(ModalHost, PauseResumesExactlyWhatItPausedByCloseOrBackKey) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_ARCADE);
        int pending = 0, onItsOwn = 0;
        f.game.kivtimer->performWithDelay(1000, [&] { ++pending; });
        auto held = f.game.kivtimer->performWithDelay(100, [&] { ++onItsOwn; });
        f.game.kivtimer->pause(held);
        f.engine.advance(500);

        EXPECT_TRUE(f.back()) << "the back key in the game opens the pause";
        f.engine.advance(1600);
        ASSERT_NE(f.host(), nullptr);
        EXPECT_EQ(f.topId(), DialogId::pause);
        EXPECT_EQ(pending, 0) << "the game's steps wait while the dialog is up";

        if (byBackKey) {
            EXPECT_TRUE(f.back());
        } else {
            f.press("close-button");
        }
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(pending, 0) << "about 500 ms were left, and only 400 have run since";
        f.engine.advance(200);
        EXPECT_EQ(pending, 1);
        f.engine.advance(1000);
        EXPECT_EQ(onItsOwn, 0);
        EXPECT_GE(f.game.session->levelNo, 1) << "the game was not ended";
        EXPECT_EQ(f.game.gameBoard, &scene);
        (void)scene;
    }
}

// Both dialogs' Menu end the game (with a save) and reach the menu; the game scene goes and the
// game does not resume. The pause's Menu also cancels every step still pending.
TEST(ModalHost, MenuSavesTheGameAndReachesTheMenu) {
    for (const bool fromPause : {true, false}) {
        SCOPED_TRACE(fromPause ? "pause" : "game over");
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_TIME_ATTACK);
        if (fromPause) {
            scene.showPause();
            f.engine.advance(kSettle);
        } else {
            f.openGameOver();
        }
        ASSERT_FALSE(f.game.GameData->loadGame(3)) << "nothing saved before the Menu";
        int pending = 0;
        f.game.kivtimer->performWithDelay(Dialog::MENU_FADE_MS + 500, [&] { ++pending; });
        f.press("menu-button");
        EXPECT_EQ(f.game.session, nullptr) << "the game ended with its scene";
        const auto record = f.game.GameData->loadGame(3);
        ASSERT_TRUE(record) << "ended with a save";
        ASSERT_TRUE(record->levelData);
        EXPECT_EQ(record->levelData->level, 1);
        EXPECT_EQ(f.game.swipeEngine->boardEngine(), nullptr);
        f.engine.advance(Dialog::MENU_FADE_MS);
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(f.engine.stage().currentSceneName(), MenuScene::kName);
        EXPECT_EQ(f.engine.stage().getScene(GameScene::kName), nullptr);
        EXPECT_EQ(f.game.gameBoard, nullptr);
        f.engine.advance(1000);
        EXPECT_EQ(pending, fromPause ? 0 : 1);
    }
}

// Retry ends the game without saving, then continues the mode's last save, or starts anew, in
// the same scene.
TEST(ModalHost, RetryContinuesTheLastSaveOrStartsANewGameInPlace) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "a saved game" : "no saved game");
        HostFixture f;
        GameScene& scene = f.play(LevelManager::GAME_MODE_TIME_ATTACK);
        const nlohmann::json levelData = {{"gameOver", false}, {"level", 4},
                                          {"score", 4321},     {"remainingTime", 77},
                                          {"mode", 3},         {"isActiveZenMode", false}};
        if (saved)
            f.game.GameData->saveGame(3,
                                      testing::savedGameOf({{"levelData", levelData},
                                                            {"pointData", {{"levelPoints", 120}}},
                                                            {"boardData", {{"piecesGroup", 1}}}}));
        f.openGameOver();
        f.press("retry-button");
        EXPECT_EQ(f.host(), nullptr);
        const auto record = f.game.GameData->loadGame(3);
        EXPECT_EQ(record.has_value(), saved) << "the game ended without a save";
        if (record) {
            EXPECT_EQ(testing::asJson(*record)["levelData"], levelData);
        }
        EXPECT_GE(f.game.session->levelNo, 1) << "a game is played";
        if (saved) {
            EXPECT_EQ(f.game.session->levelNo, 4);
            EXPECT_EQ(f.game.session->scoreManager.getScore(), 4321);
            EXPECT_EQ(f.game.session->timerManager.remainingTime, 77);
            EXPECT_EQ(f.game.session->pointsManager.levelPoints, 120);
        } else {
            EXPECT_EQ(f.game.session->levelNo, 1) << "a new game";
            EXPECT_EQ(f.game.session->scoreManager.getScore(), 0);
        }
        EXPECT_EQ(f.game.gameBoard, &scene);
        EXPECT_EQ(f.engine.stage().currentSceneName(), GameScene::kName);
    }
}

TEST(ModalHost, BackKeyDoesNothingOnTheGameOverDialogOrTheContextHelp) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_SCORE_PANIC);
    f.openGameOver();
    EXPECT_TRUE(f.back());
    EXPECT_EQ(f.topId(), DialogId::gameOver);
    EXPECT_NE(f.button("retry-button"), nullptr);
    f.engine.stage().hideOverlay();

    f.open({.mode = 2, .target = ModalTarget::help, .helpPage = HelpPage::gameModeContext}, false);
    EXPECT_TRUE(f.back());
    ASSERT_NE(f.host(), nullptr);
    EXPECT_NE(f.button("close-button"), nullptr);
    EXPECT_EQ(f.engine.stage().currentSceneName(), GameScene::kName);
}

// A mode description laid over the pause or the game-modes dialog hides it; the close button or
// the back key closes only the description, and the dialog's buttons work again.
TEST(ModalHost, ModeDescriptionHidesItsDialogAndShowsItAgain) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey ? "back key" : "close button");
        {
            HostFixture f;
            GameScene& scene = f.play(LevelManager::GAME_MODE_GEM_COLLECTOR);
            scene.showPause();
            f.engine.advance(kSettle);
            f.press("help-button");
            ASSERT_NE(f.host()->secondHandler, nullptr);
            auto* help = static_cast<Help*>(f.host()->secondHandler);
            EXPECT_EQ(f.button("menu-button"), nullptr) << "the pause dialog is hidden";
            auto title = help->scrollView->content().children().front();
            EXPECT_EQ(std::static_pointer_cast<TextObject>(title)->text(), "Bone Collector");
            if (byBackKey) {
                EXPECT_TRUE(f.back());
            } else {
                f.press("close-button");
            }
            ASSERT_NE(f.host(), nullptr) << "only the description closed";
            EXPECT_EQ(f.host()->secondHandler, nullptr);
            EXPECT_NE(f.game.datablock->dialogSheet, nullptr) << "the pause still holds the sheet";
            EXPECT_NE(f.button("help-button"), nullptr);
            f.press("help-button");  // and again: the description opens a second time
            f.press("close-button");
            f.press("close-button");
            EXPECT_EQ(f.host(), nullptr) << "the pause closed";
            EXPECT_GE(f.game.session->levelNo, 1) << "the game goes on";
        }
        {
            HostFixture f;
            f.engine.stage().gotoScene(MenuScene::kName);
            f.open({.dialog = DialogId::gameModes});
            f.press("information-button");
            ASSERT_NE(f.host()->secondHandler, nullptr);
            EXPECT_EQ(f.button("zombie-strike-button"), nullptr);
            if (byBackKey) {
                EXPECT_TRUE(f.back());
            } else {
                f.press("close-button");
            }
            f.press("time-attack-button");
            EXPECT_EQ(f.selected, (std::vector<std::pair<int, bool>>{{3, false}}));
            EXPECT_EQ(f.host(), nullptr) << "the overlay closes as the game starts";
        }
    }
}

// A mode with a saved game asks first; both answers start it, and closing the question starts
// nothing and shows the game modes again.
TEST(ModalHost, ContinueQuestionAndItsAnswers) {
    struct Case {
        const char* way;
        std::vector<std::pair<int, bool>> started;
    };
    const Case cases[] = {{"continue-button", {{1, true}}},
                          {"new-game-button", {{1, false}}},
                          {"close-button", {}},
                          {"back", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        HostFixture f;
        f.game.GameData->saveGame(1,
                                  testing::savedGameOf({{"levelData", {{"level", 2}, {"mode", 1}}},
                                                        {"pointData", {{"levelPoints", 1}}},
                                                        {"boardData", nlohmann::json()}}));
        f.engine.stage().gotoScene(MenuScene::kName);
        f.open({.dialog = DialogId::gameModes});
        f.press("bone-collector-button");
        EXPECT_TRUE(f.selected.empty()) << "a saved game asks first";
        EXPECT_EQ(f.button("zombie-strike-button"), nullptr) << "the game modes hide";
        ASSERT_EQ(f.dialog()->openDialogs.length(), 2);
        const GroupPtr& q = f.dialog()->getTopDialog()->group;
        bool asked = false;
        for (const auto& child : q->children()) {
            if (auto t = std::dynamic_pointer_cast<TextObject>(child)) {
                asked = asked || t->text() == "Continue the previous game\nor start a new game?";
                if (t->name == "title") {
                    EXPECT_EQ(t->text(), "Gem Collector");
                }
            }
        }
        EXPECT_TRUE(asked);
        if (std::string(c.way) == "back") {
            EXPECT_TRUE(f.back());
        } else {
            f.press(c.way);
        }
        EXPECT_EQ(f.selected, c.started);
        if (c.started.empty()) {
            ASSERT_NE(f.host(), nullptr);
            EXPECT_EQ(f.dialog()->openDialogs.length(), 1);
            EXPECT_EQ(f.topId(), DialogId::gameModes);
            f.press("score-panic-button");  // no save: starts at once
            EXPECT_EQ(f.selected, (std::vector<std::pair<int, bool>>{{2, false}}));
        } else {
            EXPECT_EQ(f.host(), nullptr);
        }
    }
}

// The browser fetches the game's files while the menu shows: a mode chosen before they are there
// waits on the game-modes dialog, which says how much has arrived; the last choice starts once they
// are there, and a dialog closed meanwhile starts nothing.
TEST(ModalHost, AModeChosenBeforeTheGamesFilesArriveWaitsForThem) {
    struct Restore {
        ~Restore() { laterAssets() = {}; }
    } restore;
    const auto awaiting = [](HostFixture& f) -> std::string {
        for (const auto& child : f.dialog()->getTopDialog()->group->children())
            if (auto t = std::dynamic_pointer_cast<TextObject>(child);
                t && t->name == "awaiting-game")
                return t->text();
        return "";
    };
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed while waiting" : "waited");
        HostFixture f;
        laterAssets() = {};
        laterAssets().gamePending = true;
        laterAssets().totalBytes = 4000;
        f.engine.stage().gotoScene(MenuScene::kName);
        f.open({.dialog = DialogId::gameModes});
        f.press("score-panic-button");
        EXPECT_TRUE(f.selected.empty());
        ASSERT_EQ(f.topId(), DialogId::gameModes);
        EXPECT_EQ(awaiting(f), "Loading the game... 0 %");
        laterAssets().arrivedBytes = 1000;
        f.engine.advance(200);
        EXPECT_EQ(awaiting(f), "Loading the game... 25 %");
        f.press("time-attack-button");
        if (closed) {
            EXPECT_TRUE(f.back());
        }
        laterAssets().gamePending = false;
        f.engine.advance(200);
        const std::vector<std::pair<int, bool>> started =
            closed ? std::vector<std::pair<int, bool>>{}
                   : std::vector<std::pair<int, bool>>{{3, false}};
        EXPECT_EQ(f.selected, started);
        EXPECT_EQ(f.host(), nullptr);
    }
}

// The check boxes mute their channels at once, and the setting is there for the next launch.
TEST(ModalHost, SoundCheckBoxesMuteAtOnceAndSurviveARestart) {
    testing::TempDir documents;
    {
        HostFixture f(documents.path);
        loadGlobalTables(*f.game.GameData, f.game.state, f.game.gameConfig, f.game.audit);
        f.game.swipeAudio->init();
        GameScene& scene = f.play(LevelManager::GAME_MODE_ARCADE);
        scene.showPause();
        f.engine.advance(kSettle);
        f.press("sfx-checkbox");
        EXPECT_EQ(f.game.gameConfig.sfx, false);
        EXPECT_EQ(f.game.gameConfig.music, true);
        EXPECT_EQ(f.engine.audio().getVolume(PIECE_DROP_CHANNEL), 0.0);
        EXPECT_GT(f.engine.audio().getVolume(MUSIC_CHANNEL), 0.0);
        f.press("music-checkbox");
        EXPECT_EQ(f.engine.audio().getVolume(MUSIC_CHANNEL), 0.0);
        f.press("music-checkbox");
        EXPECT_GT(f.engine.audio().getVolume(MUSIC_CHANNEL), 0.0);
        f.press("close-button");
    }
    HostFixture again(documents.path);
    loadGlobalTables(*again.game.GameData, again.game.state, again.game.gameConfig,
                     again.game.audit);
    again.game.swipeAudio->init();
    EXPECT_EQ(again.game.gameConfig.sfx, false);
    EXPECT_EQ(again.game.gameConfig.music, true);
    EXPECT_EQ(again.engine.audio().getVolume(PIECE_DROP_CHANNEL), 0.0);
    again.open({.dialog = DialogId::options});
    auto box = std::dynamic_pointer_cast<CheckBox>(again.button("sfx-checkbox"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isOn()) << "the box starts as the setting stands";
}

// Every page's text is longer than its view, so a drag upwards scrolls it.
TEST(ModalHost, HelpPagesScroll) {
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        HostFixture f;
        f.open({.mode = mode, .target = ModalTarget::help, .helpPage = HelpPage::gameModeDesc});
        auto* help = dynamic_cast<Help*>(f.host()->handler);
        ASSERT_NE(help, nullptr);
        ScrollView& view = *help->scrollView;
        EXPECT_GT(view.content().contentBounds().h, view.viewHeight());
        const Rect r = view.contentBounds();
        f.dragUp(r.x + r.w / 2, r.y + r.h - 20, 150);
        EXPECT_GT(view.scrollY(), 50);
    }
}

// Each page is the mode's own: its title, five or six paragraphs split by empty lines, the
// common swipe section last, and three line breaks at the end.
TEST(ModalHost, HelpTextsHaveTheirShape) {
    HostFixture f;
    const char* titles[] = {"Zombie Strike", "Bone Collector", "Score Panic", "Time Attack"};
    for (int mode = -1; mode < 5; ++mode) {
        SCOPED_TRACE(mode);
        const int page = mode >= 0 && mode <= 3 ? mode : 2;
        EXPECT_EQ(gameModeTitle(f.game, mode), titles[page]);
        const std::string& text = gameModeHelpText(mode);
        EXPECT_TRUE(text.ends_with(".\n\n\n"));
        int paragraphs = 1;
        for (size_t at = text.find("\n\n"); at + 3 < text.size(); at = text.find("\n\n", at + 2))
            ++paragraphs;
        EXPECT_EQ(paragraphs, page == LevelManager::GAME_MODE_TIME_ATTACK ? 6 : 5);
        EXPECT_NE(text.find("How do I swipe?\n"), std::string::npos);
    }
}

// The context help opens once per mode, when the mode's first board is filled, and holds the
// level's countdown until it is closed.
TEST(ModalHost, ContextHelpOncePerMode) {
    HostFixture f;
    f.game.state.isShowGameplayTut = false;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameScene& scene = f.play(LevelManager::GAME_MODE_GEM_COLLECTOR);
        f.engine.advance(4000);
        if (round == 0) {
            ASSERT_NE(f.host(), nullptr) << "the help opened over the first board";
            EXPECT_EQ(f.host()->handler->target, ModalTarget::help);
            const int left = f.game.session->timerManager.getRemainingTime();
            f.engine.advance(3000);
            EXPECT_EQ(f.game.session->timerManager.getRemainingTime(), left)
                << "no countdown under it";
            f.press("close-button");
            EXPECT_EQ(f.host(), nullptr);
            f.engine.advance(2100);
            EXPECT_LT(f.game.session->timerManager.getRemainingTime(), left);
        } else {
            EXPECT_EQ(f.host(), nullptr) << "shown once for the mode";
        }
        (void)scene;
        f.game.swipeEngine->endGame(false, true);
        f.game.swipeEngine->destroy();
        f.engine.stage().removeScene(GameScene::kName);
        f.engine.advance(20);
    }
}

// Under a modal dialog touches and taps reach neither the board nor any other listener beneath,
// and once the dialog is gone they do again. The context help is not modal: its dark screen
// takes none, and they reach the scene beneath. The board's own listener takes every touch, so
// a listener in its place stands for it.
TEST(ModalHost, OnlyAModalOverlayHoldsTouchesOffTheSceneBeneath) {
    HostFixture f;
    const double cx = f.game.kiv->centerX, cy = f.game.kiv->centerY;
    int touches = 0, taps = 0;
    f.engine.input().addTouchListener([&](const TouchEvent&) { return ++touches, true; });
    f.engine.input().addTapListener([&](const TapEvent&) { return ++taps, true; });
    for (const bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        f.open(modal ? SceneParams{.dialog = DialogId::pause}
                     : SceneParams{.mode = 0,
                                   .target = ModalTarget::help,
                                   .helpPage = HelpPage::gameModeContext},
               modal);
        touches = taps = 0;
        // Where neither dialog nor page has a control: the corners and edges of the screen.
        f.tapAt(5, 5);
        f.tapAt(2, cy);
        f.tapAt(cx, 2 * cy - 5);
        EXPECT_EQ(touches, modal ? 0 : 6);
        EXPECT_EQ(taps, modal ? 0 : 3);
        f.engine.stage().hideOverlay();
        f.engine.advance(20);
        touches = taps = 0;
        f.tapAt(cx, cy + 150);
        EXPECT_EQ(touches, 2);
        EXPECT_EQ(taps, 1);
    }
}

// The game under its context help is paused, and a paused game scene plays on to no touch: its
// pause button, which lies beside the help's page, opens no pause dialog in place of the help
// (which would have taken the overlay and left the level unstarted). Once the help is closed
// the button works again.
TEST(ModalHost, APausedGameUnderTheContextHelpTakesNoTouch) {
    HostFixture f;
    f.game.state.isShowGameplayTut = false;
    GameScene& scene = f.play(LevelManager::GAME_MODE_SCORE_PANIC);
    for (int i = 0; i < 40 && !f.host(); ++i) f.engine.advance(100);
    ASSERT_NE(f.host(), nullptr);
    ASSERT_EQ(f.host()->handler->target, ModalTarget::help);
    f.engine.advance(1100);
    EXPECT_FALSE(f.engine.stage().overlayIsModal());
    const Rect pause = scene.pauseBtn->contentBounds();
    const auto pressPause = [&] {
        f.tapAt(pause.x + pause.w / 2, pause.y + pause.h / 2);
        f.engine.advance(kSettle);
    };
    pressPause();
    ASSERT_NE(f.host(), nullptr);
    EXPECT_EQ(f.host()->handler->target, ModalTarget::help) << "the pause dialog replaced the help";

    f.press("close-button");
    ASSERT_EQ(f.host(), nullptr);
    f.engine.advance(1000);
    pressPause();
    ASSERT_NE(f.host(), nullptr) << "the pause button stays deaf after the help";
    EXPECT_EQ(f.topId(), DialogId::pause);
}

// The credits' link buttons open the addresses of the settings through the device, and one
// that is not set opens nothing. The last one lies below the view until it is scrolled to.
TEST(ModalHost, CreditsLinksOpenTheirAddresses) {
    HostFixture f;
    f.game.app->tovaloUrl = "https://example.org/tovalo";
    f.game.app->fbAppUrl = "https://example.org/grimtrail";
    f.game.app->fbAppUrlText = "Grimtrail on the web";
    f.game.app->twitterUrl.clear();  // the built-in settings fill every link
    std::vector<std::string> opened;
    f.engine.device().openURLHook = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    f.open({.dialog = DialogId::credits, .content = {.title = "About Grimtrail"}});
    f.press("tovaloUrl");
    f.press("twitterUrl");
    f.press("fbAppUrl");
    EXPECT_EQ(opened, (Names{"https://example.org/tovalo"}));
    const Rect r = f.host()->viewPtr()->contentBounds();
    f.dragUp(r.x + r.w / 2, f.game.kiv->centerY + 100, 120);
    f.press("fbAppUrl");
    EXPECT_EQ(opened, (Names{"https://example.org/tovalo", "https://example.org/grimtrail"}));
}

// Opening and closing each dialog, by each of its ways out, leaves no display object and no
// delayed call behind, and the dialog sheet goes with the overlay.
TEST(ModalHost, ClosingLeavesNothingBehind) {
    HostFixture f;
    f.play(LevelManager::GAME_MODE_TIME_ATTACK);
    const auto quiet = [&f] {
        f.game.swipeEngine->endGame(false, true);
        f.engine.advance(4100);
    };
    quiet();
    struct Case {
        SceneParams params;
        Names presses;
    };
    const Case cases[] = {
        {{.dialog = DialogId::pause}, {"help-button", "close-button", "close-button"}},
        {{.dialog = DialogId::options}, {"sfx-checkbox", "sfx-checkbox", "close-button"}},
        {{.mode = 3, .target = ModalTarget::help, .helpPage = HelpPage::gameModeContext},
         {"close-button"}},
        {{.dialog = DialogId::message, .content = {.title = "Hi", .text = "there"}},
         {"close-button"}},
        {{.dialog = DialogId::credits, .content = {.title = "About"}}, {"close-button"}},
        {{.dialog = DialogId::appRater}, {"close-button"}},
        {{.dialog = DialogId::gameOver, .content = {.title = "Time Up!", .canRetry = true}},
         {"retry-button"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        const auto objects = f.engine.liveDisplayObjects();
        const int calls = f.game.kivtimer->registrySize();
        f.open(c.params);
        EXPECT_GT(f.engine.liveDisplayObjects(), objects);
        for (const auto& p : c.presses) f.press(p);
        if (f.game.session->levelNo >= 1) quiet();  // Retry started a game in place
        f.engine.advance(20);
        EXPECT_EQ(f.host(), nullptr);
        EXPECT_EQ(f.engine.liveDisplayObjects(), objects);
        EXPECT_EQ(f.game.kivtimer->registrySize(), calls);
        EXPECT_EQ(f.game.datablock->dialogSheet, nullptr) << "the dialog sheet is let go";
    }
}

// From the menu through the game-modes dialog by touch: Play, then a mode with no saved game
// removes the menu at once and fades into a new game of that mode.
TEST(MenuToGame, PlayThenAModeWithoutASaveStartsItAtOnce) {
    static constexpr const char* kModeButtons[] = {"zombie-strike-button", "bone-collector-button",
                                                   "score-panic-button", "time-attack-button"};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        HostFixture f;
        f.engine.stage().gotoScene(MenuScene::kName);
        f.engine.advance(100);
        auto play = findButton(f.engine.stage().root(), "play-button");
        ASSERT_NE(play, nullptr);
        const Rect r = play->contentBounds();
        f.tapAt(r.x + r.w / 2, r.y + r.h / 2);
        f.engine.advance(kSettle);
        ASSERT_EQ(f.topId(), DialogId::gameModes);
        f.press(kModeButtons[mode]);
        EXPECT_EQ(f.engine.stage().getScene(MenuScene::kName), nullptr)
            << "the menu goes before the fade";
        f.engine.advance(2100);
        EXPECT_EQ(f.engine.stage().currentSceneName(), GameScene::kName);
        ASSERT_NE(f.game.gameBoard, nullptr);
        EXPECT_EQ(f.game.gameBoard->mode(), mode);
    }
}

}  // namespace
}  // namespace grimtrail
