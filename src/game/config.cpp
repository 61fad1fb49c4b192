/*
 * Works out, from a device description and its pixel size, how many content units the screen is
 * laid out in and which resolution of images suits it. makeContentArea joins the chosen content
 * size with the real pixels, while chooseImageSet expects that content size from its caller to
 * find the pixels per unit. Limits are compared by multiplying out whole numbers, so rounding
 * cannot tip a screen across one.
 */
#include "game/config.h"

#include <cstdint>

namespace grimtrail {

// Fixed when the program is compiled; whatever is neither Apple nor Windows reports Linux.
const char* desktopPlatformName() {
#if defined(__APPLE__)
    return "Mac OS X";
#elif defined(_WIN32)
    return "Win";
#else
    return "Linux";
#endif
}

bool isiOSModel(std::string_view model) {
    return model == "iPhone" || model == "iPhone Simulator" || model == "iPad" ||
           model == "iPad Simulator";
}

DeviceConfig makeDeviceConfig(std::string model, std::string platform, std::string environment,
                              std::string targetAppStore, int pixelWidth, int pixelHeight) {
    DeviceConfig d;
    // Has to come before the next line, which moves model away.
    d.iOS = isiOSModel(model);
    d.model = std::move(model);
    d.platform = std::move(platform);
    d.environment = std::move(environment);
    d.targetAppStore = std::move(targetAppStore);
    // A width of 0 gives the ratio 0 instead of a division by zero.
    d.aspectRatio = pixelWidth > 0 ? static_cast<double>(pixelHeight) / pixelWidth : 0;
    return d;
}

namespace {

// ceil(a / b) for positive whole numbers.
int64_t ceilDiv(int64_t a, int64_t b) {
    // Adding b - 1 rounds any remainder up: for 512000 and 720 it divides 512719 by 720 and gets
    // 712, where plain division gives 711.
    return (a + b - 1) / b;
}

}  // namespace

ContentSize computeContentSize(const DeviceConfig& device, int pixelWidth, int pixelHeight) {
    // A screen without pixels has no ratio; it is treated as the smallest screen.
    if (pixelWidth <= 0 || pixelHeight <= 0) return {384, 512};
    // 64 bits, so that products such as 600 * w cannot overflow an int.
    const int64_t w = pixelWidth, h = pixelHeight;
    // aspectRatio = h / w, compared with 1.5 as 2h against 3w.
    const bool above = 2 * h > 3 * w;
    const bool below = 2 * h < 3 * w;

    if (device.iOS || device.isiOS()) {
        // A ratio of exactly 1.5 is not above: 320 by 480 compares 960 with 960 and gets 384 by
        // 512.
        if (!above) return {384, 512};
        if (w <= 640) return {400, 600};
        return {512, 640};
    }

    if (w <= 320) return {384, 512};
    if (w <= 480) return {340, 640};
    if (w <= 540) return {400, 600};
    // At least 400 by 600, with one side stretched to follow the screen's ratio. 720 by 1280 is
    // above 1.5, so the height becomes 400 * 1280 / 720, rounded up to 712; 1000 by 1200 is below,
    // so the width becomes 600 * 1000 / 1200 = 500.
    ContentSize size;
    size.width = above ? 400 : static_cast<int>(ceilDiv(600 * w, h));   // 600 / ratio
    size.height = below ? 600 : static_cast<int>(ceilDiv(400 * h, w));  // 400 * ratio
    return size;
}

ImageSet chooseImageSet(const DeviceConfig& device, int pixelWidth, int pixelHeight,
                        ContentSize content) {
    if (content.width <= 0 || content.height <= 0) return {};
    // pixels per unit >= num / den, for either side (the larger ratio decides).
    auto atLeast = [&](int64_t num, int64_t den) {
        // One side is enough. For 750 by 1334 pixels on 512 by 640 units, 3/2 fails on the width
        // (1500 against 1536) but holds on the height (2668 against 1920), so that screen gets
        // @2x.
        return int64_t{pixelWidth} * den >= num * content.width ||
               int64_t{pixelHeight} * den >= num * content.height;
    };
    const bool ios = device.iOS || device.isiOS();
    // The larger set is tried first, since a screen that passes here would pass the 3/2 test too.
    if (ios ? atLeast(3, 1) : atLeast(5, 2)) return {"@4x", 4};
    if (atLeast(3, 2)) return {"@2x", 2};
    return {};
}

ContentArea makeContentArea(const DeviceConfig& device, int pixelWidth, int pixelHeight) {
    const ContentSize size = computeContentSize(device, pixelWidth, pixelHeight);
    ContentArea area;
    area.contentWidth = size.width;
    area.contentHeight = size.height;
    area.screenWidth = pixelWidth;
    area.screenHeight = pixelHeight;
    return area;
}

const std::vector<DevicePreset>& devicePresets() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<DevicePreset> presets = [] {
        struct Row {
            const char* name;
            int w, h;
            const char* model;
            const char* platform;
            const char* environment;
            const char* store;
        };
        const Row rows[] = {
            {"desktop", 720, 1280, "Desktop", desktopPlatformName(), "device", ""},
            {"iphone-4", 320, 480, "iPhone", "iPhone OS", "simulator", ""},
            {"iphone-5", 640, 1136, "iPhone", "iPhone OS", "simulator", ""},
            {"iphone-8", 750, 1334, "iPhone", "iPhone OS", "simulator", ""},
            {"ipad", 768, 1024, "iPad", "iPhone OS", "simulator", ""},
            {"ipad-retina", 1536, 2048, "iPad", "iPhone OS", "simulator", ""},
            {"android-480", 480, 800, "Android", "Android", "simulator", ""},
            {"android-540", 540, 960, "Android", "Android", "simulator", ""},
            {"android-720", 720, 1280, "Android", "Android", "simulator", ""},
            {"android-1440", 1440, 2560, "Android", "Android", "simulator", ""},
            {"android-tablet", 800, 1280, "Android Tablet", "Android", "simulator", ""},
            {"kindle", 600, 1024, "Android Tablet", "Android", "simulator", "amazon"},
        };
        std::vector<DevicePreset> out;
        for (const Row& r : rows) {
            out.push_back(
                {r.name, r.w, r.h,
                 makeDeviceConfig(r.model, r.platform, r.environment, r.store, r.w, r.h)});
        }
        return out;
    }();
    return presets;
}

std::vector<std::string> devicePresetNames() {
    std::vector<std::string> names;
    for (const DevicePreset& p : devicePresets()) names.push_back(p.name);
    return names;
}

std::optional<DevicePreset> findDevicePreset(std::string_view name) {
    for (const DevicePreset& p : devicePresets()) {
        // An exact match, capitals included; the caller gets its own copy.
        if (p.name == name) return p;
    }
    return std::nullopt;
}

}  // namespace grimtrail
