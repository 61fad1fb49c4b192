/*
 * Turns a points target into a level: an award goes through pointsAwarded into the context's
 * ScorePanicManager, and the level is done once that manager's progress reaches 100. The mode
 * object holds no state of its own; newGame and completeLevel reset the manager, and newLevel sets
 * the level's target on it. A saved game stores the score alone, since loadLevelData derives the
 * target from the level number again.
 */
#include "rules/modes/score-panic.h"

#include "rules/level-manager.h"
#include "rules/score-panic-manager.h"

namespace grimtrail {

int ScorePanic::number() const {
    return LevelManager::GAME_MODE_SCORE_PANIC;
}
std::string ScorePanic::getGameModeName() const {
    return "Score Panic";
}
std::optional<std::string> ScorePanic::getGameModeText() const {
    return "Score Panic";
}

const ModeHudLayout& ScorePanic::hud() const {
    // Built on the first call and shared by later ones. Fields not set here keep the defaults of
    // ModeHudLayout, so the progress meter is shown and the score text follows the landing flares.
    static const ModeHudLayout layout = [] {
        ModeHudLayout l;
        l.title = "Score Panic";
        l.progressSliderWhenReachedTarget = false;
        l.attackScore = ModeHudLayout::AttackScore::underMeter;
        l.collectTarget = ModeHudLayout::CollectTarget::progressMeter;
        return l;
    }();
    return layout;
}

const std::string& ScorePanic::helpText() const {
    static const std::string text =
        std::string(
            "There has been a terrible accident at the laboratory, and a whole crowd of monsters "
            "has escaped into the night.\n\n"
            "Round them up by knocking the target score down to zero before time runs out. The "
            "clock is already running, so get swiping!\n\n"
            "Swipe across three or more neighbouring pieces of the same colour to match them. "
            "Each matched piece leaves the board and takes its points off the target score, "
            "while new pieces fall in to fill the holes.\n\n"
            "The target score stands under the progress bar. It rises a little with every level, "
            "so the monsters get harder to catch as the night goes on.\n\n") +
        HOW_TO_SWIPE_HELP;
    return text;
}

std::optional<ModeServiceIds> ScorePanic::serviceIds() const {
    return ModeServiceIds{"SCORE_PANIC", "score_panic", "gt_leaderboard_scorepanic"};
}
std::optional<ModeButton> ScorePanic::menuButton() const {
    return ModeButton{"score-panic-button", 4, 30};
}

int ScorePanic::getTimerLimit(int levelNo) const {
    return ScorePanicManager::getTimeLimitForLevel(levelNo);
}

void ScorePanic::setUp(const ModeContext& context) const {
    context.panic.init(context.levels);
}

void ScorePanic::newGame(const ModeContext& context) const {
    context.panic.reset();
}

void ScorePanic::newLevel(const ModeContext& context, int levelNo) const {
    ScorePanicManager& panic = context.panic;
    panic.setAttackScoreForLevel(levelNo);
    // The whole target is shown with no score taken off, so a level has to begin after the reset
    // in newGame or completeLevel.
    if (context.hud) context.hud->updateAttackScore(panic.getAttackScore());
    context.levels.progressUpdate(panic.getProgress());
    if (context.hud) context.hud->showProgressMeter(true);
}

void ScorePanic::completeLevel(const ModeContext& context) const {
    context.panic.reset();
}

bool ScorePanic::pointsAwarded(const ModeContext& context, int points) const {
    context.panic.addScore(points);
    // The points are added first, so the award that reaches the target is the one that returns
    // true; overshooting counts as reaching it.
    return context.panic.getProgress() >= 100;
}

void ScorePanic::saveLevelData(const ModeContext& context, LevelBlock& block) const {
    block.scorePanicMode.emplace().score = context.panic.getScore();
}

void ScorePanic::loadLevelData(const ModeContext& context, const LevelBlock& block,
                               int levelNo) const {
    ScorePanicManager& panic = context.panic;
    panic.init(context.levels);
    panic.reset();
    panic.setAttackScoreForLevel(levelNo);
    // A missing block, a missing score and one beyond an int all load as 0.
    panic.setScore(block.scorePanicMode ? savedWholeNumber(block.scorePanicMode->score).value_or(0)
                                        : 0);
    if (!context.hud) return;
    // Shows what is still needed: a target of 1000 with a saved score of 300 gives 700.
    context.hud->updateAttackScore(panic.getAttackScore() - panic.getScore());
    if (!context.levels.isLevelCompleted()) context.hud->progressUpdate(panic.getProgress());
}

}  // namespace grimtrail
