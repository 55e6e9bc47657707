// libcurl behind WebRequest: one worker thread drives a multi handle with every transfer in flight.
#include "engine/platform/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <mutex>
#include <thread>

namespace engine {

// One transfer, shared by the WebRequest handle and the worker, so either may let go first.
// libcurl is given raw pointers to the job, its body and its error buffer, so a job must stay at
// one address until Release has run.
struct WebRequest::Job {
    // Set on the main thread before the hand-over, then only read.
    std::string url, body, contentType;
    bool post = false;
    WebRequestPolicy policy;

    // The fence between the threads: the worker writes `response`, then sets `done` (release); the
    // main thread reads `response` only after seeing `done` (acquire).
    std::atomic<bool> done{false};
    // Goes from the main thread to the worker and is never taken back. A cancelled job may never
    // become done, since its handle has already let go of it.
    std::atomic<bool> cancelled{false};
    WebResponse response;

    // The worker's own.
    CURL* easy = nullptr;
    curl_slist* sendHeaders = nullptr;
    // Set by WebOnBody, because libcurl itself only sees an aborted write; Conclude uses it to
    // name the real cause.
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

std::atomic<long> webStartedCount{0};
std::atomic<bool> webWorkerGone{false};  // past the worker's end at exit: handles still alive only let go

// Called by libcurl on the worker thread for each piece of the body. Returning anything other than
// n makes libcurl abort the transfer, which is how both cancelling and the size limit take effect
// halfway through a reply.
size_t WebOnBody(char* data, size_t size, size_t count, void* user) {
    auto& job = *static_cast<WebRequest::Job*>(user);
    const size_t n = size * count;
    if (job.cancelled.load(std::memory_order_relaxed)) return 0;
    // Checked before appending, so the body never grows past the limit. With a limit of 1000 and
    // 900 bytes held, a piece of 100 fits and one of 101 aborts.
    if (job.response.body.size() + n > job.policy.maxReplyBytes) {
        job.tooLarge = true;
        return 0;  // aborts the transfer
    }
    job.response.body.append(data, n);
    return n;
}

// Header lines arrive with their line ending, so " text/html\r\n" becomes "text/html". An
// all-blank string is emptied by the first erase, and the second then has nothing to do.
std::string WebTrim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

size_t WebOnHeader(char* data, size_t size, size_t count, void* user) {
    auto& job = *static_cast<WebRequest::Job*>(user);
    const size_t n = size * count;
    // libcurl does not end the data with a zero byte, so the length has to be passed.
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        job.response.headers.clear();  // a new reply begins (after a redirect): keep only the last one's
        return n;
    }
    // Splits at the first colon only, so a value may contain colons itself. Lines without one,
    // such as the blank line that ends the headers, are skipped, and so are headers past the
    // hundredth; n is still returned so that the transfer goes on.
    const auto colon = line.find(':');
    if (colon != std::string::npos && job.response.headers.size() < 100)
        job.response.headers.emplace_back(WebTrim(line.substr(0, colon)), WebTrim(line.substr(colon + 1)));
    return n;
}

bool WebSchemeAllowed(const std::string& url, bool allowPlainHttp) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head.rfind("https://", 0) == 0) return true;
    return allowPlainHttp && head.rfind("http://", 0) == 0;
}

// Owns the multi handle and the thread that drives it. Other threads only add to incoming under
// the mutex, set atomic flags and call curl_multi_wakeup, which libcurl allows from any thread;
// everything else on the handles happens on the worker.
class WebWorker {
public:
    // Built by the first request that is let through, so libcurl and the thread do not start
    // before they are needed. It is destroyed at program exit.
    static WebWorker& Instance() {
        static WebWorker worker;
        return worker;
    }
    WebWorker(const WebWorker&) = delete;
    WebWorker& operator=(const WebWorker&) = delete;

    void Submit(std::shared_ptr<WebRequest::Job> job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
        }
        // Ends the worker's poll at once. If the worker is not polling just then, the next poll
        // returns immediately, so the new job is not left waiting.
        curl_multi_wakeup(multi);
    }
    void Wake() { curl_multi_wakeup(multi); }

private:
    WebWorker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi = curl_multi_init();
        // Started last, once the multi handle exists, since Run uses it straight away.
        thread = std::thread([this] { Run(); });
    }
    ~WebWorker() {
        // Set first, so that handles destroyed later in the exit do not call into a worker that is
        // gone.
        webWorkerGone = true;
        stopping = true;
        curl_multi_wakeup(multi);
        // After the join no other thread touches active or the multi handle, so the clean-up below
        // needs no lock.
        if (thread.joinable()) thread.join();
        for (auto& job : active) Release(*job);
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    // New jobs are taken before cancelled ones are dropped, and finished ones are collected before
    // the wait, so a result is never held back by the poll. The poll ends on network activity, a
    // wake-up or after 250 ms at the latest.
    void Run() {
        while (!stopping) {
            TakeIncoming();
            DropCancelled();
            int running = 0;
            curl_multi_perform(multi, &running);
            CollectFinished();
            curl_multi_poll(multi, nullptr, 0, 250, nullptr);
        }
    }

    void TakeIncoming() {
        std::vector<std::shared_ptr<WebRequest::Job>> taken;
        {
            std::lock_guard lock(mutex);
            // Swapping the list out keeps the lock short: Submit never waits while transfers are
            // being set up.
            taken.swap(incoming);
        }
        for (auto& job : taken) {
            // Cancelled before it began: no curl handle exists yet, so dropping the pointer is
            // enough.
            if (job->cancelled) continue;
            if (!Configure(*job)) {
                Finish(*job, WebFailure::Transport, "the transfer could not be set up");
                continue;
            }
            curl_multi_add_handle(multi, job->easy);
            active.push_back(std::move(job));
        }
    }

    // Gives the job its easy handle and translates its policy into libcurl options. False only
    // when no handle could be made.
    static bool Configure(WebRequest::Job& job) {
        CURL* e = curl_easy_init();
        if (!e) return false;
        job.easy = e;
        const char* protocols = job.policy.allowPlainHttp ? "http,https" : "https";
        curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
        // Redirects get the same protocol list as the first address, so an HTTPS-only request
        // cannot be led on to plain HTTP.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(job.policy.maxRedirects));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!job.policy.extraCaFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, job.policy.extraCaFile.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.policy.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.policy.totalTimeoutMs);
        // Lets libcurl refuse early when the server announces a larger size; WebOnBody counts the
        // bytes as they arrive and so covers replies that announce none.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.policy.maxReplyBytes));
        // Keeps libcurl from using signals for its timeouts, which would not work in a program
        // with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WebOnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, WebOnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorText);
        // No "Expect: 100-continue" round trip for larger bodies; no cookies are kept or sent.
        job.sendHeaders = curl_slist_append(job.sendHeaders, "Expect:");
        if (job.post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying the bytes, so job.body must not change
            // while the transfer runs. The size is given separately, so the body may contain zero
            // bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, job.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
            const std::string type = "Content-Type: " + job.contentType;
            // The list takes its own copy of the text, so the local string may go out of scope.
            job.sendHeaders = curl_slist_append(job.sendHeaders, type.c_str());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.sendHeaders);
        return true;
    }

    // Stops cancelled transfers and forgets them. done is not set, because Cancel has already
    // dropped the handle that would ask for it.
    void DropCancelled() {
        std::erase_if(active, [this](const std::shared_ptr<WebRequest::Job>& job) {
            if (!job->cancelled) return false;
            curl_multi_remove_handle(multi, job->easy);
            Release(*job);
            return true;
        });
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& job) { return job->easy == msg->easy_handle; });
            if (it == active.end()) continue;
            // Copied now, because msg is no longer valid once the handle is removed from the multi
            // handle.
            const CURLcode code = msg->data.result;
            // Moved out before the erase, so that the job lives until Conclude has finished with
            // it.
            std::shared_ptr<WebRequest::Job> job = std::move(*it);
            active.erase(it);
            // Must come before Conclude, which frees the easy handle. The status stays 0 when no
            // reply arrived.
            curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &job->response.status);
            curl_multi_remove_handle(multi, job->easy);
            Conclude(*job, code);
        }
    }

    // Turns libcurl's result into a WebFailure. Any complete HTTP reply counts as None, a 404
    // included, so callers must look at the status too.
    static void Conclude(WebRequest::Job& job, CURLcode code) {
        // Prefers the detailed text in the error buffer, which may be empty, and otherwise takes
        // the general text for the code.
        std::string text = job.errorText[0] ? job.errorText : curl_easy_strerror(code);
        if (code == CURLE_OK) {
            Finish(job, WebFailure::None, "");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            Finish(job, WebFailure::TimedOut, text);
        } else if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            Finish(job, WebFailure::TooLarge,
                   "the reply is larger than " + std::to_string(job.policy.maxReplyBytes) + " bytes");
        } else {
            Finish(job, WebFailure::Transport, text);
        }
    }

    // Publishes the result. Setting done has to stay the last step: from then on the main thread
    // may read the response, and the worker must not touch it again.
    static void Finish(WebRequest::Job& job, WebFailure failure, std::string error) {
        Release(job);
        job.response.failure = failure;
        job.response.error = std::move(error);
        // A failed transfer may have left part of a reply; clearing it keeps that from being taken
        // for a whole one.
        if (failure != WebFailure::None) job.response.body.clear();
        job.done.store(true, std::memory_order_release);
    }

    // The easy handle goes first because it still refers to the header list. Both pointers are
    // reset, so a second call, or one for a job that was never set up, does nothing.
    static void Release(WebRequest::Job& job) {
        if (job.easy) curl_easy_cleanup(job.easy);
        job.easy = nullptr;
        curl_slist_free_all(job.sendHeaders);
        job.sendHeaders = nullptr;
    }

    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::vector<std::shared_ptr<WebRequest::Job>> incoming;  // guarded by mutex
    std::vector<std::shared_ptr<WebRequest::Job>> active;    // the worker's own
};

std::shared_ptr<WebRequest::Job> WebMakeJob(std::string url, const WebRequestPolicy& policy) {
    auto job = std::make_shared<WebRequest::Job>();
    job->url = std::move(url);
    job->policy = policy;
    return job;
}

}  // namespace

WebRequest& WebRequest::operator=(WebRequest&& o) noexcept {
    if (this != &o) {
        // The transfer held so far is cancelled before its job is replaced. Without the self-check
        // above, assigning a request to itself would cancel it.
        Cancel();
        job = std::move(o.job);
    }
    return *this;
}

WebRequest::~WebRequest() { Cancel(); }

namespace {
// Completes the job on the calling thread without the worker, so callers see a refused request as
// already done and handle it like any other failure. The quoted address is cut to 80 characters.
void WebRefuse(WebRequest::Job& job) {
    job.response.failure = WebFailure::Refused;
    job.response.error = "the address is not an allowed one (HTTPS only): " + job.url.substr(0, 80);
    job.done.store(true, std::memory_order_release);
}
}  // namespace

WebRequest WebRequest::Post(std::string url, std::string body, std::string contentType,
                            const WebRequestPolicy& policy) {
    auto job = WebMakeJob(std::move(url), policy);
    job->post = true;
    job->body = std::move(body);
    job->contentType = std::move(contentType);
    // Testing webWorkerGone here keeps a request made late in the program's exit from reaching the
    // destroyed worker.
    if (!WebSchemeAllowed(job->url, policy.allowPlainHttp) || webWorkerGone) {
        WebRefuse(*job);
        return WebRequest(std::move(job));
    }
    ++webStartedCount;
    // Submit gets its own reference. From here the worker may read the job, so its request fields
    // must be complete by now and stay unchanged.
    WebWorker::Instance().Submit(job);
    return WebRequest(std::move(job));
}

WebRequest WebRequest::Get(std::string url, const WebRequestPolicy& policy) {
    auto job = WebMakeJob(std::move(url), policy);
    if (!WebSchemeAllowed(job->url, policy.allowPlainHttp) || webWorkerGone) {
        WebRefuse(*job);
        return WebRequest(std::move(job));
    }
    ++webStartedCount;
    WebWorker::Instance().Submit(job);
    return WebRequest(std::move(job));
}

// Also false for an empty handle, such as one that was moved from or cancelled.
bool WebRequest::Done() const { return job && job->done.load(std::memory_order_acquire); }

// The reference points into the job, so it ends when the handle is cancelled, reassigned or
// destroyed.
const WebResponse& WebRequest::Response() const {
    assert(Done() && "WebRequest::Response before Done");
    return job->response;
}

void WebRequest::Cancel() {
    if (!job) return;
    // A finished job needs no word to the worker. If it finishes just after this check, the flag
    // is set for nothing and does no harm.
    if (!job->done.load(std::memory_order_acquire) && !webWorkerGone) {
        job->cancelled = true;
        WebWorker::Instance().Wake();
    }
    // Only this handle's reference goes; the worker's own keeps the job alive until it has dropped
    // the transfer.
    job.reset();
}

// Counts requests handed to the worker; refused ones are not included.
long WebRequest::StartedCount() { return webStartedCount.load(); }

}  // namespace engine
