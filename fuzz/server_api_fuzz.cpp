// Feeds arbitrary requests to the leaderboard server's request handling, over a real SQLite
// store in memory: the first byte picks the endpoint, the rest is the body of a submission or
// the query of a read. Whatever comes in, the answer is a JSON object with a status the server
// means to give (never a 5xx, never an exception), every refusal names its reason, and a
// refused submission stores nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/api.h"
#include "server/sqlite-store.h"

using namespace grimtrail::server;

namespace {

// "a=1&b=2" as the HTTP layer hands it over: a key may come more than once.
Params queryOf(const std::string& text) {
    Params params;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            params.emplace(pair, "");
        } else {
            params.emplace(pair.substr(0, eq), pair.substr(eq + 1));
        }
        start = end + 1;
    }
    return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<SqliteStore> store = [] {
        std::string error;
        auto s = SqliteStore::open(":memory:", error);
        if (!s) __builtin_trap();
        return s;
    }();
    // No limit that a run of the fuzzer reaches: every input is judged on its own.
    static Api api(*store, ApiLimits{1 << 30, 1 << 30}, [] { return int64_t(1767225600); });
    static int64_t lastId = 0;
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    Reply reply;
    const bool submitting = data[0] % 5 == 0;
    switch (data[0] % 5) {
        case 0:
            reply = api.submit(rest, "127.0.0.1");
            break;
        case 1:
            reply = api.submission(rest);
            break;
        case 2:
            reply = api.top(queryOf(rest));
            break;
        case 3:
            reply = api.around(queryOf(rest));
            break;
        default:
            reply = api.best(queryOf(rest));
            break;
    }
    if (!reply.body.is_object()) __builtin_trap();
    if (reply.status >= 500 || reply.status < 200) __builtin_trap();
    if (reply.status >= 400) {
        const auto e = reply.body.find("error");
        if (e == reply.body.end() || !e->is_string() || e->get_ref<const std::string&>().empty())
            __builtin_trap();
        if (submitting && store->state(lastId + 1)) __builtin_trap();
    } else if (submitting) {
        const auto id = reply.body.find("id");
        if (reply.status != 202 || id == reply.body.end() || !id->is_number_integer())
            __builtin_trap();
        lastId = id->get<int64_t>();
    }
    return 0;
}
