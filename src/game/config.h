// The device description, the content size and image set it selects, the simulated devices of
// `--device`, and the global feature switches (module `config`).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"

namespace grimtrail {

// Feature switches, fixed at start-up. The thunder power-up's switch, ZEUS_THUNDER_ENABLE, is
// off unless `--thunder` asks for it, so it lives on the Game (Game::ZEUS_THUNDER_ENABLE).
constexpr bool DEBUG_FPS = false;

struct DeviceConfig {
    std::string model = "Desktop";
    std::string platform = "Linux";
    std::string environment = "device";
    std::string targetAppStore;
    double aspectRatio = 1280.0 / 720.0;
    bool iOS = false;

    bool isiOS() const { return platform == "iPhone OS"; }
    bool isAndroid() const { return platform == "Android"; }
    bool isWinPhone() const { return platform == "WinPhone"; }
    bool isAmazonStore() const { return targetAppStore == "amazon"; }
    bool isSimulator() const { return environment == "simulator"; }
    // A phone's or a desktop's web browser: a platform of its own, laid out as Android is.
    bool isWeb() const { return platform == "Web"; }
};

// The platform name the desktop build reports for itself ("Linux" on Linux).
const char* desktopPlatformName();

// A device description for a screen of pixelWidth by pixelHeight (portrait): aspectRatio is
// the height over the width, and `iOS` follows from the model.
DeviceConfig makeDeviceConfig(std::string model, std::string platform, std::string environment,
                              std::string targetAppStore, int pixelWidth, int pixelHeight);

// True for the models the iOS devices report.
bool isiOSModel(std::string_view model);

struct ContentSize {
    int width = 0;
    int height = 0;
    bool operator==(const ContentSize&) const = default;
};

// The content area chosen for a portrait screen of pixelWidth by pixelHeight. The decision is
// made on the pixels themselves (exact whole-number arithmetic), of which `aspectRatio` is the
// quotient, so that a ratio of exactly 1.5 is never lost to rounding.
ContentSize computeContentSize(const DeviceConfig& device, int pixelWidth, int pixelHeight);

struct ImageSet {
    std::string suffix;  // "", "@2x" or "@4x"
    int scale = 1;       // 1, 2 or 4
    bool operator==(const ImageSet&) const = default;
};

// The image set for the screen: pixels per content unit is the larger of the two
// screen/content ratios, since the content area fills the screen.
ImageSet chooseImageSet(const DeviceConfig& device, int pixelWidth, int pixelHeight,
                        ContentSize content);

// The content area for the screen: the chosen content size on that screen's pixels.
ContentArea makeContentArea(const DeviceConfig& device, int pixelWidth, int pixelHeight);

// A simulated device of `--device NAME`.
struct DevicePreset {
    std::string name;
    int pixelWidth = 0;
    int pixelHeight = 0;
    DeviceConfig config;
};

// Every preset, "desktop" (the default) first.
const std::vector<DevicePreset>& devicePresets();
std::vector<std::string> devicePresetNames();
std::optional<DevicePreset> findDevicePreset(std::string_view name);

}  // namespace grimtrail
