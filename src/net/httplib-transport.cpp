/*
 * Carries HTTP requests from the game's thread to one detached worker thread and brings the
 * replies back, through a pair of queues guarded by one mutex. send queues a request and wakes the
 * worker; work takes requests in order, runs each through perform outside the lock and queues the
 * reply; poll hands over what has arrived without waiting for the network, and drain waits a
 * bounded time for the rest. The base address is parsed once, when the transport is made, and the
 * C entry point at the end passes ownership of the transport to its caller.
 */
#include "net/httplib-transport.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "net/http-module.h"

namespace grimtrail {

namespace {

// No reply of the leaderboard is near this; a larger one is not read to its end.
constexpr size_t kMaxReplyBytes = 256 * 1024;
constexpr time_t kConnectSeconds = 3;
// A submission carries a log of up to a mebibyte.
constexpr time_t kReadWriteSeconds = 15;

// What the game's thread and the worker share. The worker keeps it alive on its own, so that a
// transport going while a request waits on a server that does not answer never waits for it:
// the worker ends once that request has.
struct Shared {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::deque<HttpRequest> requests;
    std::deque<HttpReply> replies;
    // Requests sent whose reply is not yet in `replies`: the queued ones and the one under way.
    // drain waits for it to reach zero.
    int outstanding = 0;
    bool stopping = false;
};

HttpReply perform(httplib::Client& client, const HttpRequest& request) {
    HttpReply reply;
    reply.tag = request.tag;
    bool tooLarge = false;
    std::string body;
    httplib::Result result =
        request.method == "POST"
            ? client.Post(request.path.c_str(), request.body, "application/json")
            : client.Get(request.path.c_str(), [&](const char* data, size_t length) {
                  // Checked before the append, so the body never grows past the limit: with
                  // 262,000 bytes held, a block of 200 makes 262,200, more than 262,144, and the
                  // false returned ends the download.
                  if (body.size() + length > kMaxReplyBytes) {
                      tooLarge = true;
                      return false;
                  }
                  body.append(data, length);
                  return true;
              });
    if (result && request.method == "POST") {
        tooLarge = result->body.size() > kMaxReplyBytes;
        body = std::move(result->body);
    }
    // Tested before the result, since a download ended by the receiver also comes back as a failed
    // result and would show the library's own message for a cancelled request instead.
    if (tooLarge) {
        reply.error = "the reply is far too large";
    } else if (!result) {
        reply.error = httplib::to_string(result.error());
    } else {
        reply.status = result->status;
        reply.body = std::move(body);
    }
    return reply;
}

void work(const std::shared_ptr<Shared>& shared, const std::string& host, int port) {
    Shared& s = *shared;
    httplib::Client client(host, port);
    client.set_connection_timeout(kConnectSeconds, 0);
    client.set_read_timeout(kReadWriteSeconds, 0);
    client.set_write_timeout(kReadWriteSeconds, 0);
    for (;;) {
        HttpRequest request;
        {
            std::unique_lock lock(s.mutex);
            // The predicate is tested before sleeping, so a request sent before the worker got
            // here is not missed. `stopping` is looked at first below: requests still queued when
            // the transport goes are dropped.
            s.wake.wait(lock, [&] { return s.stopping || !s.requests.empty(); });
            if (s.stopping) return;
            request = std::move(s.requests.front());
            s.requests.pop_front();
        }
        HttpReply reply = perform(client, request);
        {
            std::lock_guard lock(s.mutex);
            if (s.stopping) return;
            s.replies.push_back(std::move(reply));
            --s.outstanding;
        }
        s.done.notify_all();
    }
}

class HttplibTransport : public HttpTransport {
  public:
    HttplibTransport(const std::string& host, int port) : shared_(std::make_shared<Shared>()) {
        // Host and port are captured by value, since the detached thread goes on after this
        // constructor and its arguments are gone.
        std::thread([shared = shared_, host, port] { work(shared, host, port); }).detach();
    }
    ~HttplibTransport() override {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->stopping = true;
        }
        shared_->wake.notify_all();
    }

    void send(HttpRequest request) override {
        {
            std::lock_guard lock(shared_->mutex);
            shared_->requests.push_back(std::move(request));
            ++shared_->outstanding;
        }
        shared_->wake.notify_all();
    }

    std::vector<HttpReply> poll() override {
        std::lock_guard lock(shared_->mutex);
        std::vector<HttpReply> out(std::make_move_iterator(shared_->replies.begin()),
                                   std::make_move_iterator(shared_->replies.end()));
        shared_->replies.clear();
        return out;
    }

    void drain(double ms) override {
        std::unique_lock lock(shared_->mutex);
        shared_->done.wait_for(lock, std::chrono::duration<double, std::milli>(ms),
                               [this] { return shared_->outstanding == 0; });
    }

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeHttplibTransport(const std::string& baseUrl) {
    const std::string scheme = "http://";
    if (baseUrl.compare(0, scheme.size(), scheme) != 0) return nullptr;
    std::string hostPort = baseUrl.substr(scheme.size());
    while (!hostPort.empty() && hostPort.back() == '/') hostPort.pop_back();
    int port = 80;
    const auto colon = hostPort.rfind(':');
    if (colon != std::string::npos) {
        const std::string digits = hostPort.substr(colon + 1);
        // Five digits at most keep std::stoi from overflowing: 99999 still converts and is then
        // refused by the range test below.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return nullptr;
        port = std::stoi(digits);
        hostPort.resize(colon);
    }
    if (hostPort.empty() || port < 1 || port > 65535) return nullptr;
    return std::make_unique<HttplibTransport>(hostPort, port);
}

}  // namespace grimtrail

// The module's entry (net/http-module.h): the only name it exports.
extern "C" __attribute__((visibility("default"))) grimtrail::HttpTransport*
grimtrail_http_transport_v1(const char* baseUrl) {
    static_assert(
        std::is_same_v<decltype(&grimtrail_http_transport_v1), grimtrail::HttpModuleEntry>);
    // A null address becomes an empty text, which fails the scheme test and so gives null.
    return grimtrail::makeHttplibTransport(baseUrl ? baseUrl : "").release();
}
