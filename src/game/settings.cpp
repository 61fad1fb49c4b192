/*
 * Reads the settings file over a copy of the built-in settings, so one bad entry costs only
 * itself. loadSettings reads the file, parseSettings turns the text into a table, and readSettings
 * goes through it section by section, replacing a value only when it passes its check. Reader
 * gathers a line for each problem, which loadSettings logs with the file's path. The built-in text
 * goes through the same reader, with default values underneath it.
 */
#include "game/settings.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "game/app.h"
#include "game/game.h"
#include "platform/engine.h"
#include "platform/table-store.h"
#include "rules/modes/game-mode.h"

namespace grimtrail {

namespace {

// The shipped file, as it was when the game was built.
constexpr const char* kBuiltInText =
#include "settings-builtin.inc"
    ;

// A settings file is a few kilobytes; anything far larger is not one.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

// The length must match exactly. The characters are taken as unsigned because isxdigit is
// undefined for negative values.
bool isHex(std::string_view s, size_t digits) {
    return s.size() == digits &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool isGooglePlayId(std::string_view s) {
    return s.size() == 16 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

// Printable text of a sensible length: what the credits dialog can show.
bool isShowableText(std::string_view s) {
    // The limit counts bytes, not letters. Bytes of 0x80 and above pass, so UTF-8 text with
    // accents is accepted.
    return !s.empty() && s.size() <= 200 &&
           std::none_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

// An entry name from the file, safe to put in a log line.
std::string shown(std::string_view name) {
    std::string out;
    for (unsigned char c : name.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
    return name.size() > 40 ? out + "..." : out;
}

// Holds a reference to the caller's list, which must outlive the reader. Its methods report a
// problem and carry on, so one pass over the file finds them all.
struct Reader {
    std::vector<std::string>& problems;

    void problem(const std::string& what) { problems.push_back("settings: " + what); }

    // The section `name` of `root`, or null (with a line when it is there but not an object).
    const nlohmann::json* section(const nlohmann::json& root, const char* name) {
        auto it = root.find(name);
        if (it == root.end()) {
            problem(std::string(name) + " is missing; the built-in ones are used");
            return nullptr;
        }
        if (!it->is_object()) {
            problem(std::string(name) + " is not a table; the built-in ones are used");
            return nullptr;
        }
        return &*it;
    }

    // Replaces `out` with the entry `name` of `table` when it is a text that passes `valid`.
    // `secret` entries are keys: their value is never written anywhere.
    template <class Valid>
    void text(const nlohmann::json& table, const std::string& path, const std::string& name,
              std::string& out, Valid valid, const char* form) {
        // The caller passes out already holding its fallback, and a missing or unfit entry leaves
        // it alone. The type is tested before valid runs, because get_ref throws on anything but a
        // string. The message gives the entry's name and the expected form, not its value.
        auto it = table.find(name);
        const std::string full = path + "." + name;
        if (it == table.end()) {
            problem(full + " is missing; the built-in one is used");
        } else if (!it->is_string() || !valid(it->get_ref<const std::string&>())) {
            problem(full + " is not " + form + "; the built-in one is used");
        } else {
            out = it->get<std::string>();
        }
    }

    // Changes nothing and only reports, so that a misspelt name shows up in the log. The path
    // carries its own trailing dot, and is empty for the top level.
    void unknown(const nlohmann::json& table, const std::string& path,
                 const std::vector<std::string>& known) {
        for (const auto& [name, value] : table.items()) {
            if (std::find(known.begin(), known.end(), name) == known.end())
                problem("unknown entry " + path + shown(name) + " is ignored");
        }
    }
};

const char* kLinkForm = "a link the game opens (https, http, itms-apps, market or amzn)";

}  // namespace

// The list both drives the reading of the ids and tells which entries are unknown. Modes without
// service ids are left out. Each of the others gives seven names: a leaderboard, a mode
// achievement and five for levels 10 to 50. Four more are shared, so three such modes make 25.
std::vector<std::string> googlePlayIdNames() {
    std::vector<std::string> n;
    std::vector<std::string> modes;
    for (const GameMode* mode : allGameModes())
        if (const auto ids = mode->serviceIds()) modes.push_back(ids->field);
    for (const auto& m : modes) n.push_back("LEADERBOARD_ID_" + m);
    for (const auto& m : modes) n.push_back("ACHIEVEMENT_ID_" + m + "_MODE");
    for (const auto& m : modes) {
        for (int level = 10; level <= 50; level += 10)
            n.push_back("ACHIEVEMENT_ID_" + m + "_REACHED_LEVEL_" + std::to_string(level));
    }
    for (int levels : {50, 100, 200, 300})
        n.push_back("ACHIEVEMENT_ID_PLAYED_" + std::to_string(levels) + "_LEVELS");
    return n;
}

bool isOpenableLink(std::string_view url) {
    static const std::string_view schemes[] = {"https://", "http://", "itms-apps://", "market://",
                                               "amzn://"};
    const bool known = std::any_of(std::begin(schemes), std::end(schemes), [&](auto s) {
        return url.size() > s.size() && url.substr(0, s.size()) == s;
    });
    // The platform hands the link on to another program: a blank or a control character could
    // split it into something else there.
    return known && url.size() <= 2048 && std::none_of(url.begin(), url.end(), [](unsigned char c) {
               return c <= 0x20 || c == 0x7f || c == '"';
           });
}

bool isLeaderboardServerUrl(std::string_view url) {
    constexpr std::string_view scheme = "http://";
    if (url.size() > 255 || url.substr(0, scheme.size()) != scheme) return false;
    std::string_view rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // Without a colon, find gives npos and substr then takes the whole rest as the host.
    const size_t colon = rest.find(':');
    const std::string_view host = rest.substr(0, colon);
    if (host.empty() || host.front() == '-' || host.front() == '.' ||
        !std::all_of(host.begin(), host.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; }))
        return false;
    if (colon == std::string_view::npos) return true;
    const std::string_view port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const int n = std::stoi(std::string(port));
    // Five digits still allow 0 and 65536 to 99999, which are no usable ports.
    return n >= 1 && n <= 65535;
}

namespace {

Settings readSettings(const nlohmann::json& root, const Settings& fallback, Reader& r) {
    // Every value starts as the fallback's, so an entry that is skipped or refused below keeps it.
    Settings s = fallback;
    r.unknown(root, "",
              {"about", "links", "googlePlayIds", "analyticsKeys", "feel", "leaderboardServer"});
    // Optional too: without it, or empty, no game is ever sent anywhere.
    if (auto it = root.find("leaderboardServer"); it != root.end()) {
        // An empty text is valid and turns the server off. Unlike the other entries, a wrong value
        // does not fall back to the built-in one but clears the address, so a mistyped server
        // never sends games to a different one. A missing entry does keep the fallback.
        if (it->is_string() && (it->get_ref<const std::string&>().empty() ||
                                isLeaderboardServerUrl(it->get_ref<const std::string&>()))) {
            s.leaderboardServer = it->get<std::string>();
        } else {
            r.problem(
                "leaderboardServer is not an address http://host[:port] or empty; no "
                "leaderboard server is used");
            s.leaderboardServer.clear();
        }
    }
    // An optional section: a file without it keeps every touch of feel on.
    if (auto feel = root.find("feel"); feel != root.end()) {
        if (!feel->is_object()) {
            r.problem("feel is not a table; the built-in ones are used");
        } else {
            // One table of names and fields serves the reading and the list of known entries, so a
            // new switch needs one more row here.
            const std::pair<const char*, bool FeelSettings::*> switches[] = {
                {"pointsPopup", &FeelSettings::pointsPopup},
                {"risingSelectSound", &FeelSettings::risingSelectSound},
                {"idleHint", &FeelSettings::idleHint},
            };
            std::vector<std::string> known;
            for (const auto& [name, field] : switches) {
                known.push_back(name);
                auto it = feel->find(name);
                // A missing switch keeps its value without a report, unlike the links, ids and
                // keys, which r.text reports.
                if (it == feel->end()) continue;
                if (it->is_boolean()) {
                    s.feel.*field = it->get<bool>();
                } else {
                    r.problem(std::string("feel.") + name +
                              " is not true or false; the built-in one is used");
                }
            }
            r.unknown(*feel, "feel.", known);
        }
    }
    if (const nlohmann::json* links = r.section(root, "links")) {
        // Each of these must pass isOpenableLink. The table also fills the list of known names, so
        // a new link is added here only once.
        const std::pair<const char*, std::string Settings::*> urls[] = {
            {"tovaloUrl", &Settings::tovaloUrl},
            {"fbUrl", &Settings::fbUrl},
            {"twitterUrl", &Settings::twitterUrl},
            {"fbAppUrl", &Settings::fbAppUrl},
            {"rateAppUrl", &Settings::rateAppUrl},
            {"rateAppUrlAndroid", &Settings::rateAppUrlAndroid},
            {"rateAppUrlAmazon", &Settings::rateAppUrlAmazon},
        };
        // Listed by hand because it is shown as text and not opened, and so is read below with a
        // check of its own.
        std::vector<std::string> known{"fbAppUrlText"};
        for (const auto& [name, field] : urls) {
            r.text(*links, "links", name, s.*field, isOpenableLink, kLinkForm);
            known.push_back(name);
        }
        r.text(*links, "links", "fbAppUrlText", s.fbAppUrlText, isShowableText,
               "a line of text of at most 200 characters");
        r.unknown(*links, "links.", known);
    }
    if (const nlohmann::json* ids = r.section(root, "googlePlayIds")) {
        for (const std::string& name : googlePlayIdNames()) {
            // Indexing by name creates an empty id when the fallback has none, so every listed
            // name has an entry afterwards, even if the file lacks it.
            r.text(*ids, "googlePlayIds", name, s.googlePlayIds[name], isGooglePlayId,
                   "16 letters, digits, - or _");
        }
        r.unknown(*ids, "googlePlayIds.", googlePlayIdNames());
    }
    if (const nlohmann::json* keys = r.section(root, "analyticsKeys")) {
        const std::pair<const char*, StoreKeys Settings::*> stores[] = {
            {"appStore", &Settings::appStoreKeys},
            {"googlePlay", &Settings::googlePlayKeys},
            {"amazon", &Settings::amazonKeys},
        };
        std::vector<std::string> known;
        for (const auto& [name, field] : stores) {
            known.push_back(name);
            const std::string path = std::string("analyticsKeys.") + name;
            auto it = keys->find(name);
            if (it == keys->end() || !it->is_object()) {
                r.problem(path + " is missing or not a table; the built-in keys are used");
                // Leaves this store with both of its built-in keys and goes on with the next one.
                continue;
            }
            StoreKeys& k = s.*field;
            // The two keys are checked apart: a bad secretKey keeps the built-in one while a good
            // gameKey is still taken.
            r.text(
                *it, path, "gameKey", k.gameKey, [](auto& v) { return isHex(v, 32); },
                "32 hexadecimal digits");
            r.text(
                *it, path, "secretKey", k.secretKey, [](auto& v) { return isHex(v, 40); },
                "40 hexadecimal digits");
            r.unknown(*it, path + ".", {"gameKey", "secretKey"});
        }
        r.unknown(*keys, "analyticsKeys.", known);
    }
    return s;
}

}  // namespace

// Parsed once, on the first call, and then shared by reference. Its own fallback is a default
// Settings, and the problems found are dropped.
const Settings& builtInSettings() {
    // The tests read the shipped file without a single problem, so this one reads whole too.
    static const Settings settings = [] {
        std::vector<std::string> problems;
        Reader r{problems};
        auto root = TableStore::parse(kBuiltInText);
        return root && root->is_object() ? readSettings(*root, Settings{}, r) : Settings{};
    }();
    return settings;
}

// Text that is not a JSON object gives the built-in settings whole, with a single line in
// problems. Anything else is merged entry by entry, so the result is usable either way.
Settings parseSettings(std::string_view text, std::vector<std::string>& problems) {
    std::string error;
    auto root = TableStore::parse(text, &error);
    // The parser's own message quotes the text it stopped at, which may be a key.
    if (!root || !root->is_object()) {
        problems.push_back(
            "settings: the file is not a JSON table of settings; the built-in settings are used");
        return builtInSettings();
    }
    Reader r{problems};
    return readSettings(*root, builtInSettings(), r);
}

void applyLinks(const Settings& settings, App& app) {
    app.tovaloUrl = settings.tovaloUrl;
    app.fbUrl = settings.fbUrl;
    app.twitterUrl = settings.twitterUrl;
    app.fbAppUrl = settings.fbAppUrl;
    app.fbAppUrlText = settings.fbAppUrlText;
    app.rateAppUrl = settings.rateAppUrl;
    app.rateAppUrlAndroid = settings.rateAppUrlAndroid;
    app.rateAppUrlAmazon = settings.rateAppUrlAmazon;
}

// Needs game.settings and game.app to be set already, as it writes through both.
void loadSettings(Game& game) {
    const std::string path = game.engine.assetPath(Settings::kFile);
    std::string error;
    bool tooLarge = false;
    auto text = readTextFile(path, kMaxSettingsBytes, &error, &tooLarge);
    std::vector<std::string> problems;
    if (!text) {
        // The size is tested first, as it has its own explanation. An empty error then means the
        // file is not there, and otherwise the reader's own message is used.
        const std::string why = tooLarge        ? "far too large for a settings file"
                                : error.empty() ? "there is no such file"
                                                : error;
        game.log.line("settings: cannot read " + path + " (" + why +
                      "); the built-in settings are used");
        *game.settings = builtInSettings();
    } else {
        *game.settings = parseSettings(*text, problems);
    }
    // The path is added here because parseSettings sees only the text. The list is empty when the
    // file could not be read, which was logged above.
    for (const std::string& p : problems) game.log.line(p + " (" + path + ")");
    // Runs whichever branch was taken, so the app also gets its links when the built-in settings
    // are used.
    applyLinks(*game.settings, *game.app);
}

}  // namespace grimtrail
