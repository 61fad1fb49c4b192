// Start-up: from the command line to a running Game with its first scene.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/command-line.h"
#include "game/config.h"
#include "platform/content.h"
#include "platform/stage.h"

namespace grimtrail {

class Engine;
class Game;

// What the device preset fixes before any display object exists.
struct StartupPlan {
    DeviceConfig device;
    ContentArea content;
    std::string imageSuffix;  // "", "@2x", "@4x"
    double imageSetScale = 1;
};

bool planStartup(const CommandLine& cl, StartupPlan& plan, std::string& error);

// The scene that opens first, with its options.
struct FirstScene {
    std::string name;
    SceneOptions options;
};

// Registers the scenes that the game's own modules do not know (the executable's demo scenes)
// and names the one to open. Start-up calls it once the Game exists; `seed` is the game's.
using SceneSetup = std::function<FirstScene(Game& game, uint64_t seed)>;

// Builds the Game, loads what start-up loads and opens the scene `setupScenes` names.
std::unique_ptr<Game> startGame(Engine& engine, const CommandLine& cl, const StartupPlan& plan,
                                const SceneSetup& setupScenes);

// The pictures the first drawn frame shows (a bare launch's splash), as image paths: a window
// can decode them while it makes its renderer.
std::vector<std::string> firstFramePictures(const CommandLine& cl);

// The application is put in the background, or the window closes.
void onSuspend(Game& game);
void onQuit(Game& game);

}  // namespace grimtrail
