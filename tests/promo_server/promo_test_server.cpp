// The tests' cross-promotion server, by hand: serves the fixtures (the app list, the tile record, the
// tile's picture and page) on 127.0.0.1 and prints its address, until Ctrl-C or --seconds have passed.
//
//   promo_test_server [--seconds S] [--fixtures DIR] [--misbehave PATH=KIND]...
//
// KIND is one of 500, null, empty (a body of "{}"), array (a body of "[]"), truncated, hang, slow.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/LocalWebServer.h"

namespace {
// Runs a local web server for trying the promotion client by hand. Arguments are read first, and a
// bad one ends the program with code 2 before a server exists; failing to listen ends it with 1.
// Otherwise the misbehaviours are installed, the address goes to stdout, and a loop copies new
// requests to stderr until a signal or the time limit stops it.
volatile std::sig_atomic_t promoServerStop = 0;
// Only sets the flag, since little else is allowed in a signal handler; the loop in main notices
// it within about 50 ms.
void PromoServerOnSignal(int) { promoServerStop = 1; }

// Turns a KIND into a misbehaviour. An unknown kind returns false and leaves out as it was.
bool PromoServerTrick(const std::string& kind, test_support::Misbehaviour& out) {
    using test_support::Misbehaviour;
    if (kind == "500") out = Misbehaviour::Reply(500, "{}");
    else if (kind == "null") out = Misbehaviour::Body("null");
    else if (kind == "empty") out = Misbehaviour::Body("{}");
    else if (kind == "array") out = Misbehaviour::Body("[]");
    else if (kind == "truncated") out = Misbehaviour::Truncated(R"([{"bundle_id":"a","name":"b"}])");
    else if (kind == "hang") out = Misbehaviour::Hang();
    else if (kind == "slow") out = Misbehaviour::Drip(R"([{"bundle_id":"a","name":"b"}])", 500);
    else return false;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string fixtures = FLORIMO_SERVICE_FIXTURES;
    // Below zero means no time limit; 0 ends the loop before its first pass.
    double seconds = -1;
    std::vector<std::pair<std::string, test_support::Misbehaviour>> tricks;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last, without its value, falls through to the usage message.
        const bool hasValue = i + 1 < argc;
        if (a == "--fixtures" && hasValue) {
            fixtures = argv[++i];
        } else if (a == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--misbehave" && hasValue) {
            const std::string trick = argv[++i];
            // Splits at the first '=', so "/apps=500" gives the path "/apps" and the kind "500",
            // and a path cannot itself contain '='.
            const auto eq = trick.find('=');
            test_support::Misbehaviour m;
            if (eq == std::string::npos || !PromoServerTrick(trick.substr(eq + 1), m)) {
                std::fprintf(stderr, "promo_test_server: --misbehave wants PATH=KIND, not '%s'\n", trick.c_str());
                return 2;
            }
            tricks.emplace_back(trick.substr(0, eq), m);
        } else {
            std::fprintf(stderr, "usage: promo_test_server [--seconds S] [--fixtures DIR] [--misbehave PATH=KIND]...\n");
            return 2;
        }
    }
    std::signal(SIGINT, PromoServerOnSignal);
    std::signal(SIGTERM, PromoServerOnSignal);
    test_support::LocalWebServer server(fixtures);
    if (!server.Running()) {
        std::fprintf(stderr, "promo_test_server: could not listen on 127.0.0.1\n");
        return 1;
    }
    // Installed before the address is printed, so a client that waits for the address meets them
    // from its first request.
    for (auto& [path, m] : tricks) server.Misbehave(path, m);
    std::printf("%s\n", server.BaseUrl().c_str());
    // A piped stdout is buffered, and a script waiting for the address would otherwise not see it
    // until exit.
    std::fflush(stdout);
    size_t reported = 0;
    // Adds up the nominal 50 ms sleeps, 20 to the second, so the real running time is slightly
    // longer than asked.
    for (double waited = 0; !promoServerStop && (seconds < 0 || waited < seconds); waited += 0.05) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // A copy of the requests so far; reported is the number already printed, so only the new
        // tail is written.
        const auto seen = server.Requests();
        for (; reported < seen.size(); ++reported)
            std::fprintf(stderr, "%s %s %s\n", seen[reported].method.c_str(), seen[reported].path.c_str(),
                         seen[reported].body.c_str());
    }
    return 0;
}
