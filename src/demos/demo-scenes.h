// The demo scenes and the bot, offered until the splash, the menu and the game scene exist. The
// executable registers them at start-up, so the game's own modules never know they are there.
#pragma once
#include <cstdint>
#include <memory>

#include "game/startup.h"

namespace grimtrail {

struct CommandLine;
class Game;
class GameBot;

// Registers every demo scene on the stage and names the one the command line asks for: the board
// demo for --board-demo (its bot plays with --autoplay), the scene named by --scene, else the
// board's geometry.
FirstScene registerDemoScenes(Game& game, const CommandLine& cl, uint64_t seed);

// The bot that plays the game itself, started, for --autoplay without a demo; else nothing. It
// must go before the game does.
std::unique_ptr<GameBot> makeGameBot(Game& game, const CommandLine& cl, uint64_t seed);

}  // namespace grimtrail
