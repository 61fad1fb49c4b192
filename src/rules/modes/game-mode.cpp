#include "rules/modes/game-mode.h"

#include <algorithm>
#include <limits>

#include "rules/collectible-item-manager.h"
#include "rules/level-manager.h"
#include "rules/modes/bone-collector.h"
#include "rules/modes/score-panic.h"
#include "rules/modes/time-attack.h"
#include "rules/modes/zombie-strike.h"

namespace grimtrail {

namespace {

// What a number that is no mode plays: no objective and no names, but the title and the one
// clock of the whole game of Time Attack, which the scene and the countdown have always fallen
// back on.
class NoGameMode final : public GameMode {
  public:
    int number() const override { return -1; }
    std::string getGameModeName() const override { return ""; }
    std::optional<std::string> getGameModeText() const override { return std::nullopt; }
    const ModeHudLayout& hud() const override {
        static const ModeHudLayout layout = [] {
            ModeHudLayout l;
            l.title = "Time Attack";
            return l;
        }();
        return layout;
    }
    const std::string& helpText() const override {
        static const std::string none;
        return none;
    }
    std::optional<ModeServiceIds> serviceIds() const override { return std::nullopt; }
    std::optional<ModeButton> menuButton() const override { return std::nullopt; }
    int getTimerLimit(int) const override { return LevelManager::TIME_ATTACK_TIME_LIMIT; }
};

const ZombieStrike kZombieStrike;
const BoneCollector kBoneCollector;
const ScorePanic kScorePanic;
const TimeAttack kTimeAttack;
const NoGameMode kNoGameMode;

// The modes in the order of their numbers: a new mode is one more line here. Registrations
// add to it while they live.
std::vector<const GameMode*>& modeTable() {
    static std::vector<const GameMode*> modes = {&kZombieStrike, &kBoneCollector, &kScorePanic,
                                                 &kTimeAttack};
    return modes;
}

}  // namespace

const char* const HOW_TO_SWIPE_HELP =
    "How do I swipe?\n"
    "Put your finger on a first piece and, without lifting it, drag it over the matching "
    "pieces next to it, one after another. Lift your finger when your chain is done, and every "
    "piece in it vanishes.\n\n\n";

// Level 1 has no hazards; blocked cells come from level 5, locks from 9, ice from 14, and each
// kind stops at ten.
int GameMode::getMaxBlockedTiles(int levelNo) const {
    return std::min(levelNo / 5, 10);
}
int GameMode::getMaxLockCoverPieces(int levelNo) const {
    return levelNo < 9 ? 0 : std::min((levelNo - 4) / 5, 10);
}
int GameMode::getMaxFrozenPieces(int levelNo) const {
    return levelNo < 14 ? 0 : std::min((levelNo - 10) / 4, 10);
}

void GameMode::pieceColorDestroyed(const ModeContext& context, Point position, int value,
                                   int count) const {
    if (context.hud) context.hud->collectItemAny(position, value, count);
}

bool GameMode::itemCollected(const ModeContext& context, int value, int count) const {
    context.items.collectedItem(value, count);
    return !context.items.hasRemainedItems();
}

const GameMode* findGameMode(int mode) {
    for (const GameMode* m : modeTable())
        if (m->number() == mode) return m;
    return nullptr;
}

const GameMode& gameModeFor(int mode) {
    const GameMode* m = findGameMode(mode);
    return m ? *m : kNoGameMode;
}

std::span<const GameMode* const> allGameModes() {
    return modeTable();
}

std::vector<int> gameModeNumbers() {
    std::vector<int> numbers;
    for (const GameMode* m : modeTable()) numbers.push_back(m->number());
    return numbers;
}

GameModeRegistration::GameModeRegistration(const GameMode& mode) {
    if (mode.number() < 0 || findGameMode(mode.number())) return;
    std::vector<const GameMode*>& modes = modeTable();
    modes.insert(std::find_if(modes.begin(), modes.end(),
                              [&](const GameMode* m) { return m->number() > mode.number(); }),
                 &mode);
    mode_ = &mode;
}

GameModeRegistration::~GameModeRegistration() {
    std::vector<const GameMode*>& modes = modeTable();
    if (mode_) modes.erase(std::find(modes.begin(), modes.end(), mode_));
}

std::optional<std::string> getGameModeText(int mode) {
    return gameModeFor(mode).getGameModeText();
}

std::optional<int> savedWholeNumber(const std::optional<int64_t>& field) {
    if (!field || *field < std::numeric_limits<int>::min() ||
        *field > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*field);
}

}  // namespace grimtrail
