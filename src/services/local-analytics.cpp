#include "services/local-analytics.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/game.h"
#include "persistence/checked-field.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/table-store.h"

namespace grimtrail {

namespace {

// Fields are padded with zeros, so month 3 becomes 03 and the texts sort in time order. No zone
// offset is written: the text is the device's local time.
std::string timeText(const LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.min, t.sec);
    return text;
}

// Event numbers stay far below where counting on could overflow.
constexpr int64_t kMaxEventNumber = 1000000000000000;

// An event kept from an earlier run: what this client wrote, or nothing worth keeping.
bool isQueuedEvent(const nlohmann::json& e) {
    // The const operator[] needs the key to exist, so each contains test has to come before the
    // value is read.
    return e.is_object() && e.contains("category") && e["category"].is_string() &&
           e.contains("n") && e["n"].is_number_integer();
}

}  // namespace

LocalAnalyticsClient::LocalAnalyticsClient(Game& game)
    : game_(game),
      queue_(std::make_unique<nlohmann::json>(nlohmann::json{{"events", nlohmann::json::array()}})),
      pending_(std::make_unique<nlohmann::json>(nlohmann::json::array())) {}

const nlohmann::json& LocalAnalyticsClient::queue() const {
    return std::as_const(*queue_)["events"];
}

// The watcher holds a bare `this` and must be gone before the client is. A client that set none
// leaves the log's watcher alone.
LocalAnalyticsClient::~LocalAnalyticsClient() {
    // The log belongs to the engine, which outlives the game.
    if (watching_) game_.log.setWatcher({});
}

void LocalAnalyticsClient::start(const std::optional<StoreKeys>& keys, const std::string& storeName,
                                 const std::string& build) {
    if (started_) return;
    started_ = true;
    build_ = build;
    keys_ = keys;

    const std::string path = game_.tableStore->pathOf(QUEUE_TABLE);
    // What is dropped from the queue file is kept with it first: the next save replaces it.
    FieldReport report(game_.log, QUEUE_TABLE, game_.tableStore.get());
    if (auto loaded = game_.tableStore->load(QUEUE_TABLE)) {
        const auto it = loaded->is_object() ? loaded->find("events") : loaded->end();
        if (it == loaded->end() || !it->is_array()) {
            report.reject("events",
                          it == loaded->end() ? std::string("nothing") : describeValue(*it),
                          "a new queue");
        } else if (!options.archiveUnsent) {
            game_.log.line("analytics: " + std::to_string(it->size()) +
                           " events of an earlier run are not kept");
        } else {
            size_t skipped = 0;
            for (auto& e : *it) {
                if (!isQueuedEvent(e)) {
                    ++skipped;
                    continue;
                }
                const int64_t n =
                    intValue(e["n"], "events.n", 0, kMaxEventNumber, report, OutOfRange::clamp)
                        .value_or(0);
                e["n"] = n;
                nextNumber_ =
                    std::max<long long>(nextNumber_, saturatingAdd(n, 1, 0, kMaxEventNumber));
                (*queue_)["events"].push_back(std::move(e));
            }
            if (skipped > 0)
                report.reject("events", std::to_string(skipped) + " entries that are no events",
                              "the queue without them");
        }
    }
    (*queue_)["build"] = build_;

    std::string line = "analytics: started for build " + build_ + " " +
                       (keys_ ? "with the " + storeName + " keys" : std::string("without keys"));
    if (options.debugOutput) line += ", debug output on";
    // Roaming is a phone's: on a desktop the words would only be noise.
    const DeviceConfig& device = game_.deviceConfig;
    const bool couldRoam = device.isiOS() || device.isAndroid() || device.isWeb();
    if (!options.submitWhileRoaming && couldRoam) line += ", nothing sent while roaming";
    if (options.reportErrors) line += ", errors reported";
    game_.log.line(line);
    if (!keys_) {
        game_.log.line(
            "analytics: there is no analytics service on this platform; nothing is "
            "sent, the events are kept in " +
            path);
    } else if (game_.deviceConfig.isSimulator() && !options.sendInSimulator) {
        game_.log.line("analytics: nothing is sent from the simulator; the events are kept in " +
                       path);
    } else {
        game_.log.line(
            "analytics: no analytics service can be reached from this build; the "
            "events are kept in " +
            path + " to be sent later");
    }
    if (options.reportErrors) watchErrors();

    inEvent_ = true;
    for (auto& e : *pending_) append(std::move(e));
    *pending_ = nlohmann::json::array();
    save();
    inEvent_ = false;
}

void LocalAnalyticsClient::newEvent(const std::string& category, const nlohmann::json& fields) {
    // An error logged while an event is being kept (a failed save) is not itself kept: it would
    // fail the same way, and again for its own error.
    if (inEvent_) return;
    nlohmann::json event = {{"category", category},
                            {"fields", fields.is_null() ? nlohmann::json::object() : fields},
                            {"time", timeText(game_.engine.device().localTime())}};
    if (!started_) {
        if (pending_->size() < kMaxQueuedEvents) pending_->push_back(std::move(event));
        return;
    }
    inEvent_ = true;
    if (options.debugOutput) {
        game_.log.line("analytics event: " +
                       nlohmann::json{{"category", category}, {"fields", event["fields"]}}.dump(
                           -1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    append(std::move(event));
    save();
    inEvent_ = false;
}

void LocalAnalyticsClient::append(nlohmann::json event) {
    event["n"] = nextNumber_++;
    nlohmann::json& events = (*queue_)["events"];
    events.push_back(std::move(event));
    if (events.size() <= kMaxQueuedEvents) return;
    events.erase(events.begin(),
                 events.begin() + static_cast<std::ptrdiff_t>(events.size() - kMaxQueuedEvents));
    if (!toldDropping_) {
        toldDropping_ = true;
        game_.log.line("analytics: the queue holds " + std::to_string(kMaxQueuedEvents) +
                       " events; the oldest are dropped to make room");
    }
}

void LocalAnalyticsClient::save() {
    // A failed save is logged by the store and keeps the file of before; the events stay in
    // memory and go with the next save.
    game_.tableStore->save(QUEUE_TABLE, *queue_);
}

void LocalAnalyticsClient::watchErrors() {
    watching_ = true;
    game_.log.setWatcher([this](const std::string& line) {
        if (line.starts_with("ERROR:"))
            newEvent("error", {{"severity", "error"}, {"message", line}});
    });
}

}  // namespace grimtrail
