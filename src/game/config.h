// The device description and the content size it selects (module `config`).
#pragma once
#include <string>

namespace grimtrail {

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
};

}  // namespace grimtrail
