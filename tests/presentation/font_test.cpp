/*
 * Checks the name under which each platform gets a font: Android and WinPhone take the file name
 * as it is, while iPhone OS and Linux need the family name.
 */
#include <gtest/gtest.h>

#include "presentation/font.h"
#include "support/test-game.h"

namespace grimtrail {
namespace {

TEST(GameFont, NamesFontsAsThePlatformKnowsThem) {
    struct Case {
        const char* platform;
        const char* fileName;
        std::optional<std::string> expected;
    };
    // The family lookup is case-sensitive and gives no value for an unknown file, whereas the
    // platforms that go by file name pass any name through.
    const Case cases[] = {
        {"Android", "Ghostwriter.ttf", "Ghostwriter.ttf"},
        {"iPhone OS", "Ghostwriter.ttf", "Ghostwriter"},
        {"Android", "arial-rounded.ttf", "arial-rounded.ttf"},
        {"WinPhone", "arial-rounded.ttf", "arial-rounded.ttf"},
        {"iPhone OS", "arial-rounded.ttf", "Arial Rounded MT Bold"},
        {"Linux", "Ghostwriter.ttf", "Ghostwriter"},
        // A file the game does not ship has no family name; by file it is still a name.
        {"iPhone OS", "Impact.ttf", std::nullopt},
        {"Linux", "ghostwriter.ttf", std::nullopt},
        {"WinPhone", "Impact.ttf", "Impact.ttf"},
    };
    // Each case builds a new game, because the platform is part of the device configuration it
    // starts with.
    for (const auto& c : cases) {
        DeviceConfig device;
        device.platform = c.platform;
        testing::TestGame t(1, device);
        EXPECT_EQ(t.game->gameFont->getFontName(c.fileName), c.expected)
            << c.platform << " " << c.fileName;
    }
}

}  // namespace
}  // namespace grimtrail
