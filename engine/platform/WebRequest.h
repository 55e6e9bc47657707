#pragma once
// Web requests off the main thread.
//
//   WebRequest req = WebRequest::Post(url, body, "application/json", policy);
//   co_await WaitUntil{[&] { return req.Done(); }};   // polled once a frame on the main thread
//   const WebResponse& r = req.Response();
//
// One worker thread carries every transfer; it starts with the first request and is then kept for the
// life of the process (a browser page cannot start a thread and wait for it in the same breath, so
// nothing here starts or joins a thread per request). The main thread only hands requests over and
// reads finished replies; no callback ever runs on the worker's side of the fence.
//
// Safety of every transfer: HTTPS only, with peer and host-name checks, unless the policy allows plain
// HTTP (a local server); the same holds for every redirect, which are followed at most `maxRedirects`
// times. A connect and a total time-out, and a cap on the reply's size, end any transfer. Cancelling
// (or dropping the handle) aborts the transfer on the worker; its reply, however late, is never seen.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebRequestPolicy {
    bool allowPlainHttp = false;   // http:// for the address and its redirects (a local test server only)
    long connectTimeoutMs = 5000;  // to reach the server
    long totalTimeoutMs = 15000;   // from hand-over to the last byte
    size_t maxReplyBytes = 256 * 1024;
    int maxRedirects = 3;
    std::string extraCaFile;       // PEM trust anchors added for a test server; empty: the system's own
};

enum class WebFailure {
    None = 0,      // a whole reply arrived (whatever its status)
    Transport,     // no reply: refused, reset, truncated, name not found, certificate rejected, bad redirect
    TimedOut,      // a time-out of the policy ran out
    TooLarge,      // the reply passed the size cap
    Refused,       // the address was not allowed by the policy (scheme) and nothing was sent
};

struct WebResponse {
    WebFailure failure = WebFailure::None;
    long status = 0;                                          // HTTP status of the last reply; 0 without one
    std::vector<std::pair<std::string, std::string>> headers; // of the last reply, in arrival order
    std::string body;                                         // empty when a failure is set
    std::string error;                                        // what failed, for a log or an error text

    [[nodiscard]] bool Ok() const { return failure == WebFailure::None; }
};

// A request in flight, owned by the main thread. Move-only; destroying it cancels.
class WebRequest {
public:
    struct Job;

    WebRequest() = default;
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& o) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();

    [[nodiscard]] static WebRequest Post(std::string url, std::string body, std::string contentType,
                                         const WebRequestPolicy& policy);
    [[nodiscard]] static WebRequest Get(std::string url, const WebRequestPolicy& policy);

    // True once the reply (or the failure) is in; stays true. False for an empty or cancelled handle.
    [[nodiscard]] bool Done() const;
    // Valid once Done(), until the handle is destroyed, cancelled or assigned.
    [[nodiscard]] const WebResponse& Response() const;
    // Aborts the transfer and forgets it: Done() stays false and no reply is ever handed over.
    void Cancel();
    [[nodiscard]] bool Active() const { return job != nullptr; }

    // Requests handed to the worker since the process started: a run that must not talk to the network
    // can check that it stayed 0.
    [[nodiscard]] static long StartedCount();

private:
    explicit WebRequest(std::shared_ptr<Job> j) : job(std::move(j)) {}
    std::shared_ptr<Job> job;
};

}  // namespace engine
