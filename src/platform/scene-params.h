// What a scene is opened with: the stage hands the same record to the scene's create and to both
// phases of its show. A field a scene does not read is left at its default; a misspelt field is a
// compile error rather than a value that silently never arrives. Every field has its own
// initializer so that a designated initializer may name only the fields it sets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace grimtrail {

// Which module the modal overlay hosts.
enum class ModalTarget { dialog, help, leaderboard, achievements };

// Which dialog the dialog module builds; anything it has no dialog for is a message.
enum class DialogId { message, options, pause, gameModes, gameOver, credits, appRater };

// Which page the help module shows.
enum class HelpPage { gameModeDesc, gameModeContext };

// What a dialog shows beyond its own frame and buttons.
struct DialogContent {
    // Absent: the dialog's own title ("Options", "Game Paused", "Select Game Mode"), or none.
    std::optional<std::string> title{};
    // Rich text (the message and the game over).
    std::string text{};
    // The game over offers Retry beside Menu.
    bool canRetry = false;

    bool operator==(const DialogContent&) const = default;
};

struct SceneParams {
    // The game scene and the board demo: the mode played (a help page: the mode it describes),
    // whether a saved game of it continues, and whether the bot plays with which seed.
    std::optional<int> mode{};
    bool continueGame = false;
    bool autoplay = false;
    uint64_t seed = 1;

    // The modal overlay: which module, which dialog or help page, what the dialog says, and the
    // leaderboard its screen opens scrolled to (empty: the first).
    ModalTarget target = ModalTarget::dialog;
    DialogId dialog = DialogId::message;
    std::optional<HelpPage> helpPage{};
    DialogContent content{};
    std::string leaderboard{};

    bool operator==(const SceneParams&) const = default;
};

}  // namespace grimtrail
