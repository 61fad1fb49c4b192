// The asset folder a launch without --assets takes: the installed one beside the executable when
// it is there, wherever the installation was moved, else the build tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/asset-folder.h"
#include "support/test-game.h"

namespace fs = std::filesystem;
using grimtrail::findAssetFolder;
using grimtrail::testing::TempDir;

namespace {
constexpr const char* kInstalled = "../share/grimtrail/assets";
}

TEST(AssetFolder, AnInstallationTakesTheAssetsBesideItsExecutable) {
    TempDir prefix;
    fs::create_directories(prefix.path + "/bin");
    fs::create_directories(prefix.path + "/share/grimtrail/assets");
    const std::string expected = prefix.path + "/share/grimtrail/assets";
    for (const std::string& dir : {prefix.path + "/bin", prefix.path + "/bin/"}) {
        SCOPED_TRACE(dir);
        EXPECT_EQ(findAssetFolder(dir, kInstalled, "/build/assets"), expected);
    }
    // Moved elsewhere, it follows.
    const std::string moved = prefix.path + "-moved";
    fs::rename(prefix.path, moved);
    EXPECT_EQ(findAssetFolder(moved + "/bin", kInstalled, "/build/assets"),
              moved + "/share/grimtrail/assets");
    fs::rename(moved, prefix.path);
}

TEST(AssetFolder, WithoutAnInstalledFolderTheBuildTreesIsTaken) {
    TempDir build;
    fs::create_directories(build.path + "/src");
    // A file where the folder would be is not one.
    fs::create_directories(build.path + "/share/grimtrail");
    std::ofstream(build.path + "/share/grimtrail/assets") << "not a folder";
    EXPECT_EQ(findAssetFolder(build.path + "/src", kInstalled, build.path + "/assets"),
              build.path + "/assets");
    EXPECT_EQ(findAssetFolder("", kInstalled, build.path + "/assets"), build.path + "/assets");
}
