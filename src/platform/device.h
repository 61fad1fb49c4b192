// Device services: the local date and time (settable for tests), opening an external link and
// asking the application to close. The backend fills in the hooks.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace grimtrail {

struct LocalTime {
    int year = 2000, month = 1, day = 1;  // month 1..12
    int hour = 0, min = 0, sec = 0;
    int wday = 1;  // 1 = Sunday
    int yday = 1;
    bool isdst = false;
};

// "YYYY-MM-DDTHH:MM" (seconds optional); nothing when the text is not such a time.
std::optional<LocalTime> parseLocalTime(const std::string& text);

class DeviceServices {
  public:
    // The local time now: the fixed one when set, else the system's, moved on by the game time
    // that has passed since it was fixed.
    LocalTime localTime() const;
    void setLocalTime(const LocalTime& t, double atGameMs);
    void setGameClock(std::function<double()> nowMs) { gameMs_ = std::move(nowMs); }

    // Opens a web or store link with the system; false when there is no way to.
    bool openURL(const std::string& url);
    // The window can hand links to the system; a headless run cannot.
    bool canOpenURLs() const { return static_cast<bool>(openURLHook); }
    void requestQuit();
    bool quitRequested() const { return quit_; }

    std::function<bool(const std::string&)> openURLHook;  // set by the backend
    std::string lastOpenedURL;

  private:
    std::optional<LocalTime> fixed_;
    double fixedAtMs_ = 0;
    std::function<double()> gameMs_;
    bool quit_ = false;
};

}  // namespace grimtrail
