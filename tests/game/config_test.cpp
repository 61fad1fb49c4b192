/*
 * Checks how a device's platform and pixel size determine the logical content size, the image set
 * and the facts of the named presets. The content size comes first: the image set is chosen from
 * the pixels per content unit, and a preset must give the same content size directly and through
 * its content area. The tables concentrate on the boundaries, where a changed comparison would
 * move a device into another class.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/config.h"

using namespace grimtrail;

namespace {

DeviceConfig ios(int w, int h) {
    return makeDeviceConfig("iPhone", "iPhone OS", "device", "", w, h);
}
DeviceConfig android(int w, int h) {
    return makeDeviceConfig("Android", "Android", "device", "", w, h);
}
// The platform name is asked for rather than written out, so the tests do not depend on the system
// they run on.
DeviceConfig desktop(int w, int h) {
    return makeDeviceConfig("Desktop", desktopPlatformName(), "device", "", w, h);
}
DeviceConfig winPhone(int w, int h) {
    return makeDeviceConfig("Lumia", "WinPhone", "device", "", w, h);
}

// The pixel size stands twice in a row, once inside the device and once in w and h, because
// computeContentSize takes it separately. Both must be changed together.
struct SizeCase {
    const char* what;
    DeviceConfig device;
    int w, h;
    ContentSize expected;
};

}  // namespace

// On iOS a ratio of height to width up to 1.5 gives 384x512 however many pixels there are, as
// 1000x1500 shows. Above it the width decides: 640 still gives 400x600, while 641 gives 512x640.
TEST(ContentSize, FollowsTheRuleOnEveryPlatform) {
    // Elsewhere, tall screens get width 400 and a height of 400 times the ratio, rounded up:
    // 720x1280 gives 711.1, so 712. Below a ratio of 1.5 the height is 600 and the width follows:
    // 768x1024 gives 600 / 1.333 = 450. Narrow screens bypass this: 320 pixels give 384x512, 321
    // to 480 give 340x640, and 481 to 540 give 400x600. A size of 0x0 has no ratio, yet must still
    // give a usable content size.
    const SizeCase cases[] = {
        // iOS: by ratio, then pixel width.
        {"iOS 320x480, ratio 1.5", ios(320, 480), 320, 480, {384, 512}},
        {"iOS 4:3 tablet", ios(768, 1024), 768, 1024, {384, 512}},
        {"iOS 16:9, 640 wide", ios(640, 1136), 640, 1136, {400, 600}},
        {"iOS 16:9, 750 wide", ios(750, 1334), 750, 1334, {512, 640}},
        {"iOS 641 wide, above 1.5", ios(641, 1140), 641, 1140, {512, 640}},
        {"iOS ratio exactly 1.5, wide", ios(1000, 1500), 1000, 1500, {384, 512}},
        // The model alone makes a device iOS.
        {"iPad model on another platform name",
         makeDeviceConfig("iPad Simulator", "Mac OS X", "simulator", "", 640, 1136),
         640,
         1136,
         {400, 600}},
        // Other devices: the formulas, then the pixel-width overrides.
        {"Android 4:3, 768 wide", android(768, 1024), 768, 1024, {450, 600}},
        {"Android 800 wide, ratio 1.6", android(800, 1280), 800, 1280, {400, 640}},
        {"Android 16:9, 720 wide", android(720, 1280), 720, 1280, {400, 712}},
        {"Android 600x1024", android(600, 1024), 600, 1024, {400, 683}},
        {"Android 480x800", android(480, 800), 480, 800, {340, 640}},
        {"Android 540x960", android(540, 960), 540, 960, {400, 600}},
        {"Android 320x480", android(320, 480), 320, 480, {384, 512}},
        {"Android ratio exactly 1.5, above 540", android(600, 900), 600, 900, {400, 600}},
        {"Android ratio exactly 1.5, 1000 wide", android(1000, 1500), 1000, 1500, {400, 600}},
        {"Android landscape-ish 1:1", android(1000, 1000), 1000, 1000, {600, 600}},
        {"override boundary 321", android(321, 481), 321, 481, {340, 640}},
        {"override boundary 481", android(481, 1000), 481, 1000, {400, 600}},
        {"override boundary 541, 16:9", android(541, 962), 541, 962, {400, 712}},
        {"desktop 720x1280", desktop(720, 1280), 720, 1280, {400, 712}},
        {"Windows Phone 480x800", winPhone(480, 800), 480, 800, {340, 640}},
        {"Windows Phone 768x1280", winPhone(768, 1280), 768, 1280, {400, 667}},
        {"no pixels", android(0, 0), 0, 0, {384, 512}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(computeContentSize(c.device, c.w, c.h), c.expected) << c.what;
    }
}

TEST(ImageSet, ThresholdsDependOnThePlatform) {
    struct Case {
        const char* what;
        DeviceConfig device;
        int w, h;
        ContentSize content;
        ImageSet expected;
    };
    // The scale is the larger of pixel width over content width and pixel height over content
    // height, and each threshold belongs to the set above it. 590x900 on 400x600 gives 1.475 and
    // 1.5, so the height alone earns @2x. A scale of 2.5 takes @4x on Android, but iOS stays at
    // @2x until 3.
    const Case cases[] = {
        {"below 1.5", android(500, 800), 500, 800, {400, 600}, {"", 1}},
        {"exactly 1.5", android(600, 900), 600, 900, {400, 600}, {"@2x", 2}},
        {"2.4 elsewhere", android(960, 1440), 960, 1440, {400, 600}, {"@2x", 2}},
        {"exactly 2.5 elsewhere", android(1000, 1500), 1000, 1500, {400, 600}, {"@4x", 4}},
        {"2.5 on iOS is not enough", ios(1000, 1500), 1000, 1500, {400, 600}, {"@2x", 2}},
        {"exactly 3 on iOS", ios(1200, 1800), 1200, 1800, {400, 600}, {"@4x", 4}},
        // The larger ratio decides: the height overflows here.
        {"larger ratio decides", android(720, 1280), 720, 1280, {400, 712}, {"@2x", 2}},
        {"height alone reaches 1.5", android(590, 900), 590, 900, {400, 600}, {"@2x", 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseImageSet(c.device, c.w, c.h, c.content), c.expected) << c.what;
    }
}

TEST(DevicePresets, FixPixelsAndPlatformFacts) {
    auto names = devicePresetNames();
    // Stops the test here if the list is empty, because front() on an empty container is
    // undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "desktop");

    // A null model means that the preset's model is not checked.
    struct Case {
        const char* name;
        int w, h;
        const char* platform;
        const char* model;
        const char* environment;
        const char* store;
        bool iOS;
        ContentSize content;
    };
    const Case cases[] = {
        {"desktop", 720, 1280, desktopPlatformName(), "Desktop", "device", "", false, {400, 712}},
        {"iphone-4", 320, 480, "iPhone OS", "iPhone", "simulator", "", true, {384, 512}},
        {"iphone-5", 640, 1136, "iPhone OS", "iPhone", "simulator", "", true, {400, 600}},
        {"iphone-8", 750, 1334, "iPhone OS", "iPhone", "simulator", "", true, {512, 640}},
        {"ipad", 768, 1024, "iPhone OS", "iPad", "simulator", "", true, {384, 512}},
        {"ipad-retina", 1536, 2048, "iPhone OS", "iPad", "simulator", "", true, {384, 512}},
        {"android-480", 480, 800, "Android", nullptr, "simulator", "", false, {340, 640}},
        {"android-540", 540, 960, "Android", nullptr, "simulator", "", false, {400, 600}},
        {"android-720", 720, 1280, "Android", nullptr, "simulator", "", false, {400, 712}},
        {"android-1440", 1440, 2560, "Android", nullptr, "simulator", "", false, {400, 712}},
        {"android-tablet", 800, 1280, "Android", nullptr, "simulator", "", false, {400, 640}},
        {"kindle", 600, 1024, "Android", nullptr, "simulator", "amazon", false, {400, 683}},
    };
    // Together with the lookups below, this ties the table to the preset list: a new preset needs
    // a row here.
    EXPECT_EQ(names.size(), std::size(cases));
    for (const auto& c : cases) {
        auto p = findDevicePreset(c.name);
        // Ends the test on a missing preset, since the lines below dereference the result.
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->pixelWidth, c.w) << c.name;
        EXPECT_EQ(p->pixelHeight, c.h) << c.name;
        EXPECT_EQ(p->config.platform, c.platform) << c.name;
        if (c.model) {
            EXPECT_EQ(p->config.model, c.model) << c.name;
        }
        EXPECT_EQ(p->config.environment, c.environment) << c.name;
        EXPECT_EQ(p->config.targetAppStore, c.store) << c.name;
        EXPECT_EQ(p->config.iOS, c.iOS) << c.name;
        // The cast keeps the division from being done in integers, where 1280 / 720 would be 1.
        EXPECT_DOUBLE_EQ(p->config.aspectRatio, static_cast<double>(c.h) / c.w) << c.name;
        EXPECT_EQ(computeContentSize(p->config, c.w, c.h), c.content) << c.name;
        const ContentArea area = makeContentArea(p->config, c.w, c.h);
        // The outer parentheses keep the macro from splitting the braced value at its comma.
        EXPECT_EQ((ContentSize{area.contentWidth, area.contentHeight}), c.content) << c.name;
        EXPECT_EQ(area.screenWidth, c.w) << c.name;
        EXPECT_EQ(area.screenHeight, c.h) << c.name;
    }
    // These lookups are dereferenced without a check because the loop has already ended the test
    // if either preset were missing.
    EXPECT_TRUE(findDevicePreset("kindle")->config.isAmazonStore());
    EXPECT_TRUE(findDevicePreset("kindle")->config.isAndroid());
    EXPECT_FALSE(findDevicePreset("desktop")->config.isSimulator());
    // An unknown or empty name gives an empty result rather than falling back to the desktop
    // preset.
    EXPECT_FALSE(findDevicePreset("nokia"));
    EXPECT_FALSE(findDevicePreset(""));
}
