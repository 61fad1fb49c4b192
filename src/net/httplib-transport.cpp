#include "net/httplib-transport.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace grimtrail {

namespace {

// No reply of the leaderboard is near this; a larger one is not read to its end.
constexpr size_t kMaxReplyBytes = 256 * 1024;
constexpr time_t kConnectSeconds = 3;
// A submission carries a log of up to a mebibyte.
constexpr time_t kReadWriteSeconds = 15;

class HttplibTransport : public HttpTransport {
  public:
    HttplibTransport(std::string host, int port) : host_(std::move(host)), port_(port) {
        worker_ = std::thread([this] { run(); });
    }
    ~HttplibTransport() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    void send(HttpRequest request) override {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
            ++outstanding_;
        }
        wake_.notify_all();
    }

    std::vector<HttpReply> poll() override {
        std::lock_guard lock(mutex_);
        std::vector<HttpReply> out(std::make_move_iterator(replies_.begin()),
                                   std::make_move_iterator(replies_.end()));
        replies_.clear();
        return out;
    }

    void drain(double ms) override {
        std::unique_lock lock(mutex_);
        done_.wait_for(lock, std::chrono::duration<double, std::milli>(ms),
                       [this] { return outstanding_ == 0; });
    }

  private:
    void run() {
        httplib::Client client(host_, port_);
        client.set_connection_timeout(kConnectSeconds, 0);
        client.set_read_timeout(kReadWriteSeconds, 0);
        client.set_write_timeout(kReadWriteSeconds, 0);
        for (;;) {
            HttpRequest request;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
                if (stopping_) return;
                request = std::move(requests_.front());
                requests_.pop_front();
            }
            HttpReply reply = perform(client, request);
            {
                std::lock_guard lock(mutex_);
                replies_.push_back(std::move(reply));
                --outstanding_;
            }
            done_.notify_all();
        }
    }

    static HttpReply perform(httplib::Client& client, const HttpRequest& request) {
        HttpReply reply;
        reply.tag = request.tag;
        bool tooLarge = false;
        std::string body;
        httplib::Result result =
            request.method == "POST"
                ? client.Post(request.path.c_str(), request.body, "application/json")
                : client.Get(request.path.c_str(), [&](const char* data, size_t length) {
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

    const std::string host_;
    const int port_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<HttpRequest> requests_;
    std::deque<HttpReply> replies_;
    int outstanding_ = 0;
    bool stopping_ = false;
    std::thread worker_;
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
