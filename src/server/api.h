// The leaderboard's requests, apart from HTTP: each takes what a request carries and gives a
// status and a JSON body. Every value is checked before the store sees it; a bad request gets
// a 4xx with {"error": "..."} and changes nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "server/score-store.h"

namespace grimtrail::server {

struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();
};

using Params = std::multimap<std::string, std::string>;

struct ApiLimits {
    int perPlayerPerMinute = 10;
    int perAddressPerMinute = 60;
};

// The largest body a submission may have: the largest log and a little more.
size_t maxRequestBytes();

class Api {
  public:
    Api(ScoreStore& store, ApiLimits limits, std::function<int64_t()> now);

    // POST /v1/scores {"player", "name", "score", "log"}: 202 {"id", "status": "pending"}.
    Reply submit(const std::string& body, const std::string& address);
    // GET /v1/scores/ID: {"id", "status", "reason", "mode", "score"}.
    Reply submission(const std::string& id);
    // GET /v1/top?mode=M[&day=YYYY-MM-DD][&limit=N]
    Reply top(const Params& params);
    // GET /v1/around?mode=M&player=ID[&span=N]
    Reply around(const Params& params);
    // GET /v1/best?mode=M&player=ID
    Reply best(const Params& params);

    // "YYYY-MM-DD" of a Unix time, in UTC.
    static std::string utcDay(int64_t unixSeconds);

  private:
    ScoreStore& store_;
    ApiLimits limits_;
    std::function<int64_t()> now_;
};

}  // namespace grimtrail::server
