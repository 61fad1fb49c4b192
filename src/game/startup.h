// Start-up: from the command line to a running Game with its first scene.
#pragma once
#include <memory>
#include <string>

#include "game/command-line.h"
#include "game/config.h"
#include "platform/content.h"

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

// Builds the Game, loads what start-up loads and opens the first scene.
std::unique_ptr<Game> startGame(Engine& engine, const CommandLine& cl, const StartupPlan& plan);

// The application is put in the background, or the window closes.
void onSuspend(Game& game);
void onQuit(Game& game);

}  // namespace grimtrail
