/*
 * Converts calendar text and std::tm values into LocalTime, and hands links and the quit request
 * over to the backend. Until setLocalTime pins a time, localTime reads the system clock;
 * afterwards it returns the pinned time plus what the game clock has counted since.
 */
#include "platform/device.h"

#include <cstdio>
#include <ctime>

namespace grimtrail {

namespace {
LocalTime fromTm(const std::tm& t) {
    LocalTime l;
    l.year = t.tm_year + 1900;
    l.month = t.tm_mon + 1;
    l.day = t.tm_mday;
    l.hour = t.tm_hour;
    l.min = t.tm_min;
    l.sec = t.tm_sec;
    l.wday = t.tm_wday + 1;
    l.yday = t.tm_yday + 1;
    l.isdst = t.tm_isdst > 0;
    return l;
}
}  // namespace

std::optional<LocalTime> parseLocalTime(const std::string& text) {
    int y, mo, d, h, mi, s = 0;
    char tail = 0;
    const int n =
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    // Five conversions mean the seconds were left out and s keeps its 0; six include them. A
    // character right after the seconds fills tail, making seven, and is refused.
    if (n != 5 && n != 6) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
        s > 59)
        return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    std::tm copy = t;
    if (timegm(&copy) == -1) return std::nullopt;  // normalises wday and yday
    // timegm rolls 31 February 2023 over to 3 March, so a changed day or month exposes a date that
    // does not exist.
    if (copy.tm_mday != d || copy.tm_mon != mo - 1) return std::nullopt;  // 31 February
    copy.tm_isdst = 0;
    return fromTm(copy);
}

void DeviceServices::setLocalTime(const LocalTime& t, double atGameMs) {
    fixed_ = t;
    fixedAtMs_ = atGameMs;
}

LocalTime DeviceServices::localTime() const {
    if (!fixed_) {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return fromTm(t);
    }
    // A fixed time moves on with the game clock, so a long headless run crosses hours too.
    const double passed = gameMs_ ? gameMs_() - fixedAtMs_ : 0;
    std::tm t{};
    t.tm_year = fixed_->year - 1900;
    t.tm_mon = fixed_->month - 1;
    t.tm_mday = fixed_->day;
    t.tm_hour = fixed_->hour;
    t.tm_min = fixed_->min;
    // Seconds may pass 59 here, because timegm carries them over: 23:59:30 plus 45000 ms gives 75
    // seconds, which becomes 00:00:15 on the next day.
    t.tm_sec = fixed_->sec + static_cast<int>(passed / 1000);
    timegm(&t);
    return fromTm(t);
}

bool DeviceServices::openURL(const std::string& url) {
    lastOpenedURL = url;
    return openURLHook ? openURLHook(url) : false;
}

void DeviceServices::requestQuit() {
    quit_ = true;
}

}  // namespace grimtrail
