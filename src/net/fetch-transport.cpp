#include "net/fetch-transport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <memory>

namespace grimtrail {

namespace {

// The same bounds as the native transport's: no reply of the leaderboard is near this size, and
// a submission carries a log of up to a mebibyte.
constexpr size_t kMaxReplyBytes = 256 * 1024;
constexpr unsigned long kTimeoutMs = 18000;

// What the transport and the fetch on its way share. A fetch keeps it alive on its own, so that
// a transport going while a request waits on a server that does not answer leaves the answer
// nowhere to go rather than somewhere freed.
struct Shared {
    std::string baseUrl;
    std::deque<HttpRequest> requests;
    std::deque<HttpReply> replies;
    bool busy = false;
    bool stopping = false;
};

void startNext(const std::shared_ptr<Shared>& shared);

// One at a time, as the native transport's worker does: the replies keep the order of their
// requests, and a server that does not answer is not asked again and again meanwhile.
struct InFlight {
    std::shared_ptr<Shared> shared;
    HttpRequest request;
    std::string url;
};

void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<InFlight> flight(static_cast<InFlight*>(fetch->userData));
    Shared& s = *flight->shared;
    HttpReply reply;
    reply.tag = flight->request.tag;
    // A refused origin, no connection and a timeout all come as status 0.
    if (fetch->status == 0) {
        reply.error =
            "no answer from the server (unreachable, timed out, or this page's origin "
            "is not allowed)";
    } else if (fetch->numBytes > kMaxReplyBytes) {
        reply.error = "the reply is far too large";
    } else {
        reply.status = fetch->status;
        reply.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    emscripten_fetch_close(fetch);
    s.busy = false;
    if (s.stopping) return;
    s.replies.push_back(std::move(reply));
    startNext(flight->shared);
}

void startNext(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    while (!s.busy && !s.stopping && !s.requests.empty()) {
        auto flight = std::make_unique<InFlight>();
        flight->shared = shared;
        flight->request = std::move(s.requests.front());
        s.requests.pop_front();
        flight->url = s.baseUrl + flight->request.path;

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        const bool post = flight->request.method == "POST";
        std::strncpy(attr.requestMethod, post ? "POST" : "GET", sizeof attr.requestMethod - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = kTimeoutMs;
        // The player's id travels in the body and the query, never in a cookie.
        attr.withCredentials = false;
        static const char* const jsonHeaders[] = {"Content-Type", "application/json", nullptr};
        if (post) {
            attr.requestHeaders = jsonHeaders;
            attr.requestData = flight->request.body.data();
            attr.requestDataSize = flight->request.body.size();
        }
        attr.onsuccess = finished;
        attr.onerror = finished;
        s.busy = true;
        InFlight* raw = flight.release();
        attr.userData = raw;
        if (!emscripten_fetch(&attr, raw->url.c_str())) {
            // Not started: no callback will come.
            std::unique_ptr<InFlight> back(raw);
            s.busy = false;
            s.replies.push_back(
                {back->request.tag, 0, "", "the browser would not send the request"});
        }
    }
}

class FetchTransport : public HttpTransport {
  public:
    explicit FetchTransport(std::string baseUrl) : shared_(std::make_shared<Shared>()) {
        shared_->baseUrl = std::move(baseUrl);
    }
    ~FetchTransport() override { shared_->stopping = true; }

    void send(HttpRequest request) override {
        shared_->requests.push_back(std::move(request));
        startNext(shared_);
    }

    std::vector<HttpReply> poll() override {
        std::vector<HttpReply> out(std::make_move_iterator(shared_->replies.begin()),
                                   std::make_move_iterator(shared_->replies.end()));
        shared_->replies.clear();
        return out;
    }

    // The page cannot wait inside a frame: its answers only come between frames. A page that
    // closes with a request on its way keeps that game queued for the next visit.
    void drain(double) override {}

  private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace

std::unique_ptr<HttpTransport> makeFetchTransport(const std::string& baseUrl) {
    const std::string scheme = "http://";
    if (baseUrl.compare(0, scheme.size(), scheme) != 0) return nullptr;
    std::string base = baseUrl;
    while (base.size() > scheme.size() && base.back() == '/') base.pop_back();
    if (base.size() == scheme.size()) return nullptr;
    return std::make_unique<FetchTransport>(std::move(base));
}

}  // namespace grimtrail
