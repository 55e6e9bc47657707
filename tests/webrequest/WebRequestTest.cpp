/*
 * Drives the web request layer against small servers on the local machine and checks what a caller
 * sees for good replies, broken ones, refusals, cancelling and parallel use. A test usually
 * scripts the server's answer for a path, starts a request under a policy, polls until it is done
 * and then reads the response. The server's own log is the second witness: it shows what really
 * arrived, or that nothing did. Scripting has to come before the request, since a transfer may
 * start as soon as the request is made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/WebRequest.h"
#include "tests/support/LocalWebServer.h"

using engine::WebFailure;
using engine::WebRequest;
using engine::WebRequestPolicy;
using test_support::LocalWebServer;
using test_support::Misbehaviour;

namespace {

std::filesystem::path WebTestFolder() {
    // Built once and then reused. The process id keeps test runs that go on at the same time out
    // of each other's files.
    static const auto folder = std::filesystem::temp_directory_path() / ("florimo-webrequest-" + std::to_string(getpid()));
    return folder;
}

// Waits (a bounded time) for the reply, as the game's frame would poll it.
bool WaitDone(const WebRequest& req, int maxMs = 10000) {
    // Looks every 5 ms. The default limit of 10 s lies well above the 3 s total timeout of
    // LocalPolicy, so a transfer that times out is still seen as a finished request with a
    // failure.
    for (int waited = 0; waited < maxMs && !req.Done(); waited += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return req.Done();
}

int ThreadCount() {
    int n = 0;
    // Linux lists one entry per thread of the process in this folder, so counting the entries
    // counts the threads.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The default policy takes HTTPS only, while the fixture's server speaks plain HTTP, so most tests
// need this exception. The 3 s limit keeps a stuck transfer from holding up the run.
WebRequestPolicy LocalPolicy() {
    WebRequestPolicy p;
    p.allowPlainHttp = true;
    p.totalTimeoutMs = 3000;
    return p;
}

// The files are shared by the whole suite, but each test gets a fresh server, so request logs and
// scripted answers do not carry over from one test to the next.
class WebRequestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::filesystem::create_directories(WebTestFolder() / "files");
        std::ofstream(WebTestFolder() / "files" / "hello.txt") << "hello, tile";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(WebTestFolder()); }
    LocalWebServer server{WebTestFolder() / "files"};
};

}  // namespace

TEST_F(WebRequestTest, PostCarriesItsBodyAndTypeAndGetsTheWholeReply) {
    ASSERT_TRUE(server.Running());
    server.Misbehave("/echo", Misbehaviour::Reply(201, R"({"ok":true})"));
    WebRequest req = WebRequest::Post(server.BaseUrl() + "/echo", R"({"a":1})", "application/json", LocalPolicy());
    ASSERT_TRUE(WaitDone(req));
    const auto& r = req.Response();
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, R"({"ok":true})");
    bool typed = false;
    // Goes through all the headers because neither their order nor their number is fixed.
    for (const auto& [name, value] : r.headers) typed |= name == "Content-Type" && value == "application/json";
    EXPECT_TRUE(typed);
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"a":1})");
    EXPECT_EQ(seen[0].contentType, "application/json");
}

TEST_F(WebRequestTest, GetReadsAFileAndAServerErrorIsAReplyNotATransportFailure) {
    WebRequest file = WebRequest::Get(server.BaseUrl() + "/hello.txt", LocalPolicy());
    server.Misbehave("/broken", Misbehaviour::Reply(500, "oops"));
    WebRequest broken = WebRequest::Get(server.BaseUrl() + "/broken", LocalPolicy());
    ASSERT_TRUE(WaitDone(file));
    ASSERT_TRUE(WaitDone(broken));
    EXPECT_EQ(file.Response().body, "hello, tile");
    EXPECT_EQ(file.Response().status, 200);
    // The layer reports what came; judging a status is its caller's business.
    EXPECT_TRUE(broken.Response().Ok());
    EXPECT_EQ(broken.Response().status, 500);
}

// Each row pairs one trick with the limits that should catch it. The limit not under test is left
// generous, so that a failure has a single possible cause.
TEST_F(WebRequestTest, EveryMisbehaviourEndsInItsFailure) {
    struct Case {
        const char* name;
        Misbehaviour trick;
        long totalTimeoutMs;
        size_t cap;
        WebFailure expected;
    };
    // 5000 bytes exceed the cap of 1000 but not that of 100000. Dripped with a 20 ms pause per
    // byte they would take 100 s, far beyond the 300 ms limit.
    const std::string big(5000, 'x');
    const Case cases[] = {
        {"truncated", Misbehaviour::Truncated(big), 3000, 100000, WebFailure::Transport},
        {"hang", Misbehaviour::Hang(), 300, 100000, WebFailure::TimedOut},
        {"slow drip", Misbehaviour::Drip(big, 20), 300, 100000, WebFailure::TimedOut},
        {"announced too large", Misbehaviour::Body(big), 3000, 1000, WebFailure::TooLarge},
        {"streamed too large", Misbehaviour::Drip(big, 0), 3000, 1000, WebFailure::TooLarge},
        {"redirect loop", Misbehaviour::Redirect("/loop"), 3000, 100000, WebFailure::Transport},
        {"redirect to a file", Misbehaviour::Redirect("file:///etc/hostname"), 3000, 100000, WebFailure::Transport},
        {"redirect to another scheme", Misbehaviour::Redirect("ftp://127.0.0.1/x"), 3000, 100000, WebFailure::Transport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous row's trick before the next is set.
        server.BehaveAgain();
        // Every trick sits on the same path, which is what makes the redirect to /loop point at
        // itself.
        server.Misbehave("/loop", c.trick);
        WebRequestPolicy policy = LocalPolicy();
        policy.totalTimeoutMs = c.totalTimeoutMs;
        policy.maxReplyBytes = c.cap;
        WebRequest req = WebRequest::Get(server.BaseUrl() + "/loop", policy);
        ASSERT_TRUE(WaitDone(req));
        EXPECT_EQ(req.Response().failure, c.expected) << req.Response().error;
        // Some tricks deliver part of a body before they fail. That part must not reach the
        // caller, who could take it for a whole reply.
        EXPECT_TRUE(req.Response().body.empty());
        EXPECT_FALSE(req.Response().error.empty());
    }
}

TEST_F(WebRequestTest, ARedirectIsFollowedWithinItsScheme) {
    server.Misbehave("/moved", Misbehaviour::Redirect("/hello.txt", 301));
    WebRequest req = WebRequest::Get(server.BaseUrl() + "/moved", LocalPolicy());
    ASSERT_TRUE(WaitDone(req));
    EXPECT_TRUE(req.Response().Ok()) << req.Response().error;
    EXPECT_EQ(req.Response().body, "hello, tile");
}

TEST_F(WebRequestTest, PlainHttpIsRefusedBeforeAnythingIsSent) {
    const long before = WebRequest::StartedCount();
    WebRequestPolicy strict;  // the default: HTTPS only
    // Covers a plain address, the same scheme in capitals, a scheme that is not web at all and an
    // address without one.
    for (const char* url : {"http://127.0.0.1:1/x", "HTTP://127.0.0.1:1/x", "file:///etc/hostname", "127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        WebRequest req = WebRequest::Get(url, strict);
        // There is no waiting here on purpose: a refusal is decided on the spot, so the request is
        // done as soon as it exists.
        ASSERT_TRUE(req.Done());
        EXPECT_EQ(req.Response().failure, WebFailure::Refused);
    }
    WebRequest post = WebRequest::Post(server.BaseUrl() + "/x", "{}", "application/json", strict);
    ASSERT_TRUE(post.Done());
    EXPECT_EQ(post.Response().failure, WebFailure::Refused);
    // The counter shows that no transfer was started, and the server's empty log that nothing
    // reached it.
    EXPECT_EQ(WebRequest::StartedCount(), before);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequestTest, ANameOrPortWithNobodyFailsAsTransport) {
    // Starts a server just to learn a port that was free, then lets it go at the end of the
    // lambda, which leaves a port where nobody listens.
    const int closedPort = [] {
        LocalWebServer gone{WebTestFolder() / "files"};
        return gone.Port();
    }();
    WebRequest req = WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x", LocalPolicy());
    ASSERT_TRUE(WaitDone(req));
    EXPECT_EQ(req.Response().failure, WebFailure::Transport);
    // Zero means that no HTTP status was ever received.
    EXPECT_EQ(req.Response().status, 0);
}

TEST_F(WebRequestTest, CancellingAbortsTheTransferAndNoReplyIsEverSeen) {
    server.Misbehave("/slow", Misbehaviour::Drip(std::string(400, 'x'), 10));  // four seconds
    WebRequest req = WebRequest::Get(server.BaseUrl() + "/slow", LocalPolicy());
    // Waits until the server has seen the request, so that the cancel hits a running transfer and
    // not one still waiting to start.
    for (int i = 0; i < 200 && server.RequestCount("/slow") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.RequestCount("/slow"), 1u);
    req.Cancel();
    EXPECT_FALSE(req.Active());
    // A cancelled request is neither active nor done, so a caller that just polls Done would wait
    // for ever.
    EXPECT_FALSE(req.Done());
    // The server notices the client gone long before its four seconds are up.
    for (int i = 0; i < 400 && server.AbandonedReplies() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server.AbandonedReplies(), 1);
    // Asked once more after the server has noticed the break, since a late completion could have
    // shown up in the meantime.
    EXPECT_FALSE(req.Done());
}

TEST_F(WebRequestTest, OneWorkerCarriesManyRequestsAtOnce) {
    { // the worker exists from the first request on
        WebRequest first = WebRequest::Get(server.BaseUrl() + "/hello.txt", LocalPolicy());
        ASSERT_TRUE(WaitDone(first));
    }
    // Taken after the first request has finished, so the worker thread is already part of the
    // number.
    const int threads = ThreadCount();
    server.Misbehave("/slow", Misbehaviour::Drip("abcdefghij", 300));  // three seconds each
    // Growing the vector moves requests that are already under way, and the moves must not disturb
    // their transfers.
    std::vector<WebRequest> many;
    // Six: the test server answers eight at a time.
    for (int i = 0; i < 6; ++i) many.push_back(WebRequest::Get(server.BaseUrl() + "/slow", LocalPolicy()));
    // All six reach the server while the first is still dripping: in flight together, not in turn.
    for (int i = 0; i < 1000 && server.RequestCount("/slow") < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(server.RequestCount("/slow"), 6u);
    // Each reply takes three seconds, so at this point all six are still open.
    for (const auto& r : many) EXPECT_FALSE(r.Done());
    EXPECT_EQ(ThreadCount(), threads) << "a request started a thread of its own";
}

// Runs outside the fixture and therefore makes its own folders and both servers, one with a
// certificate and one plain, serving the same files.
TEST(WebRequestTlsTest, CertificatesAreCheckedAndRedirectsStayOnHttps) {
    const auto folder = WebTestFolder() / "tls";
    std::filesystem::create_directories(folder / "files");
    std::ofstream(folder / "files" / "tile.txt") << "secure tile";
    LocalWebServer tls{folder / "files", folder / "cert"};
    LocalWebServer plain{folder / "files"};
    ASSERT_TRUE(tls.Running());

    WebRequestPolicy strict;  // HTTPS only, the system's trust anchors
    WebRequest untrusted = WebRequest::Get(tls.BaseUrl() + "/tile.txt", strict);
    ASSERT_TRUE(WaitDone(untrusted));
    EXPECT_EQ(untrusted.Response().failure, WebFailure::Transport) << "a self-signed certificate was accepted";

    strict.extraCaFile = tls.CaFile();
    // Same address and same policy apart from the added certificate file, so the failure before
    // was down to trust and not to the server.
    WebRequest trusted = WebRequest::Get(tls.BaseUrl() + "/tile.txt", strict);
    ASSERT_TRUE(WaitDone(trusted));
    EXPECT_TRUE(trusted.Response().Ok()) << trusted.Response().error;
    EXPECT_EQ(trusted.Response().body, "secure tile");

    tls.Misbehave("/down", Misbehaviour::Redirect(plain.BaseUrl() + "/tile.txt"));
    WebRequest downgraded = WebRequest::Get(tls.BaseUrl() + "/down", strict);
    ASSERT_TRUE(WaitDone(downgraded));
    EXPECT_EQ(downgraded.Response().failure, WebFailure::Transport);
    // The failure alone would not prove that the plain server was left alone; its empty log does.
    EXPECT_TRUE(plain.Requests().empty()) << "followed a redirect to plain HTTP";
}
