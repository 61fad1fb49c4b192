// The demo scenes and the bot, offered until the splash, the menu and the game scene exist. The
// executable registers them at start-up, so the game's own modules never know they are there.
#pragma once
#include <cstdint>

#include "game/startup.h"

namespace grimtrail {

struct CommandLine;
class Game;

// Registers every demo scene on the stage and names the one the command line asks for: the board
// demo for --board-demo or --autoplay, the scene named by --scene, else the board's geometry.
FirstScene registerDemoScenes(Game& game, const CommandLine& cl, uint64_t seed);

}  // namespace grimtrail
