// The browser's fetch behind WebRequest. Transfers run in the page's own network stack and their
// callbacks come on the main thread between frames, so no worker thread is involved. The policy
// holds as on the desktop, but that the browser follows redirects itself (always checking
// certificates) and the connect time-out is part of the total one.
#include <emscripten/fetch.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cstring>

#include "engine/platform/WebRequest.h"

namespace engine {

struct WebRequest::Job {
    std::string url, body, contentType;
    bool post = false;
    WebRequestPolicy policy;
    std::atomic<bool> done{false};
    bool cancelled = false;
    WebResponse response;
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<Job> self;  // keeps the job alive while the browser holds the transfer
};

namespace {
std::atomic<long> webFetchStarted{0};

bool WebFetchSchemeAllowed(const std::string& url, bool allowPlainHttp) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head.rfind("https://", 0) == 0) return true;
    return allowPlainHttp && head.rfind("http://", 0) == 0;
}

// Ends the transfer with the given failure (None: a reply) and lets go of the browser's handle.
void WebFetchFinish(emscripten_fetch_t* f, WebFailure failure, std::string error) {
    auto* job = static_cast<WebRequest::Job*>(f->userData);
    std::shared_ptr<WebRequest::Job> keep = std::move(job->self);
    job->fetch = nullptr;
    if (!job->cancelled) {
        WebResponse& r = job->response;
        r.failure = failure;
        r.status = f->status;
        if (failure == WebFailure::None) {
            r.body.assign(f->data, static_cast<size_t>(f->numBytes));
            if (const size_t n = emscripten_fetch_get_response_headers_length(f); n > 0) {
                std::string text(n + 1, '\0');
                emscripten_fetch_get_response_headers(f, text.data(), text.size());
                if (char** pairs = emscripten_fetch_unpack_response_headers(text.c_str())) {
                    for (char** p = pairs; p[0] && p[1] && r.headers.size() < 100; p += 2) r.headers.emplace_back(p[0], p[1]);
                    emscripten_fetch_free_unpacked_response_headers(pairs);
                }
            }
        } else {
            r.body.clear();
            r.error = std::move(error);
        }
        job->done.store(true, std::memory_order_release);
    }
    emscripten_fetch_close(f);
}

void WebFetchSucceeded(emscripten_fetch_t* f) {
    auto* job = static_cast<WebRequest::Job*>(f->userData);
    if (f->numBytes > job->policy.maxReplyBytes)
        WebFetchFinish(f, WebFailure::TooLarge, "the reply is larger than " + std::to_string(job->policy.maxReplyBytes) + " bytes");
    else
        WebFetchFinish(f, WebFailure::None, "");
}

void WebFetchFailed(emscripten_fetch_t* f) {
    // The browser answers a reply with an error status here too; it is still a whole reply.
    if (f->status >= 100 && f->readyState == 4) {
        WebFetchSucceeded(f);
        return;
    }
    const bool timedOut = f->status == 0 && std::strstr(f->statusText, "imeout") != nullptr;
    WebFetchFinish(f, timedOut ? WebFailure::TimedOut : WebFailure::Transport,
                   std::string("the browser could not fetch it: ") + (f->statusText[0] ? f->statusText : "no reply"));
}

void WebFetchProgress(emscripten_fetch_t* f) {
    auto* job = static_cast<WebRequest::Job*>(f->userData);
    if (f->totalBytes > job->policy.maxReplyBytes && job->fetch)
        WebFetchFinish(f, WebFailure::TooLarge, "the reply is larger than " + std::to_string(job->policy.maxReplyBytes) + " bytes");
}

void WebFetchStart(const std::shared_ptr<WebRequest::Job>& job) {
    if (!WebFetchSchemeAllowed(job->url, job->policy.allowPlainHttp)) {
        job->response.failure = WebFailure::Refused;
        job->response.error = "the address is not an allowed one (HTTPS only): " + job->url.substr(0, 80);
        job->done.store(true, std::memory_order_release);
        return;
    }
    ++webFetchStarted;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job->post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, job->policy.totalTimeoutMs));
    attr.onsuccess = WebFetchSucceeded;
    attr.onerror = WebFetchFailed;
    attr.onprogress = WebFetchProgress;
    attr.userData = job.get();
    const char* headers[] = {"Content-Type", job->contentType.c_str(), nullptr};
    if (job->post) {
        attr.requestHeaders = headers;
        attr.requestData = job->body.data();
        attr.requestDataSize = job->body.size();
    }
    job->self = job;
    job->fetch = emscripten_fetch(&attr, job->url.c_str());
}
}  // namespace

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
    if (this != &o) {
        Cancel();
        job = std::move(o.job);
    }
    return *this;
}

WebRequest::~WebRequest() { Cancel(); }

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType, const WebRequestPolicy& policy) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->policy = policy;
    job->post = true;
    job->body = std::move(body);
    job->contentType = std::move(contentType);
    WebFetchStart(job);
    return WebRequest(std::move(job));
}

WebRequest WebRequest::Get(std::string url, const WebRequestPolicy& policy) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->policy = policy;
    WebFetchStart(job);
    return WebRequest(std::move(job));
}

bool WebRequest::Done() const { return job && job->done.load(std::memory_order_acquire); }

const WebResponse& WebRequest::Response() const {
    assert(Done() && "WebRequest::Response before Done");
    return job->response;
}

void WebRequest::Cancel() {
    if (!job) return;
    job->cancelled = true;  // the transfer's callbacks still come, and only let go of it
    job.reset();
}

long WebRequest::StartedCount() { return webFetchStarted.load(); }

}  // namespace engine
