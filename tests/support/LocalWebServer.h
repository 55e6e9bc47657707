#pragma once
// A real HTTP (or HTTPS) server on 127.0.0.1 with a port the system picks, for tests of the game's web
// requests. It answers from a folder of fixtures, remembers every request it was sent, and misbehaves on
// purpose per path. It starts in the constructor and stops in the destructor; no handler outlives it
// (a hanging or dripping reply gives up as soon as the server stops or the client goes away).
//
// Fixture files are served under "/" + their name (a request "/api/appList" reads "api/appList.json"
// first, then "api/appList"); the text "%base%" in a JSON fixture becomes the server's own base URL.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// What a path answers instead of its fixture.
struct Misbehaviour {
    enum class Kind { Reply, Truncated, Drip, Hang, Redirect };
    Kind kind = Kind::Reply;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string location;      // Redirect
    int dripMilliseconds = 0;  // Drip: pause before each byte

    static Misbehaviour Reply(int status, std::string body) { return Make(Kind::Reply, status, std::move(body)); }
    static Misbehaviour Body(std::string body) { return Reply(200, std::move(body)); }
    // Announces the whole body's length, sends its first half and closes the connection.
    static Misbehaviour Truncated(std::string body) { return Make(Kind::Truncated, 200, std::move(body)); }
    static Misbehaviour Drip(std::string body, int msPerByte) {
        Misbehaviour m = Make(Kind::Drip, 200, std::move(body));
        m.dripMilliseconds = msPerByte;
        return m;
    }
    // Reads the request and never answers (not even with a status line).
    static Misbehaviour Hang() { return Make(Kind::Hang, 0, ""); }
    static Misbehaviour Redirect(std::string location, int status = 302) {
        Misbehaviour m = Make(Kind::Redirect, status, "");
        m.location = std::move(location);
        return m;
    }

private:
    static Misbehaviour Make(Kind kind, int status, std::string body) {
        Misbehaviour m;
        m.kind = kind;
        m.status = status;
        m.body = std::move(body);
        return m;
    }
};

struct SeenRequest {
    std::string method, path, body, contentType;
};

// A self-signed certificate for 127.0.0.1, made afresh for each server; `caFile` lets a client trust it.
struct TestCertificate {
    std::string certFile, keyFile;

    static TestCertificate Make(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        TestCertificate made{(folder / "cert.pem").string(), (folder / "key.pem").string()};
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (const char* ext : {"subjectAltName=IP:127.0.0.1", "basicConstraints=critical,CA:TRUE"}) {
            const std::string text(ext);
            const auto eq = text.find('=');
            X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &ctx, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
            X509_add_ext(cert, e, -1);
            X509_EXTENSION_free(e);
        }
        X509_sign(cert, key, EVP_sha256());
        if (FILE* f = std::fopen(made.certFile.c_str(), "wb")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }
        if (FILE* f = std::fopen(made.keyFile.c_str(), "wb")) {
            PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
            std::fclose(f);
        }
        X509_free(cert);
        EVP_PKEY_free(key);
        return made;
    }
};

class LocalWebServer {
public:
    // Serves `fixtures` over HTTP, or over HTTPS with a fresh self-signed certificate kept in `tlsFolder`.
    explicit LocalWebServer(std::filesystem::path fixtures, std::optional<std::filesystem::path> tlsFolder = {})
        : fixtureDir(std::move(fixtures)) {
        if (tlsFolder) {
            certificate = TestCertificate::Make(*tlsFolder);
            server = std::make_unique<httplib::SSLServer>(certificate->certFile.c_str(), certificate->keyFile.c_str());
        } else {
            server = std::make_unique<httplib::Server>();
        }
        server->set_keep_alive_max_count(1);  // one request a connection: stopping never waits on an idle one
        auto handler = [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); };
        server->Get(".*", handler);
        server->Post(".*", handler);
        port = server->bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server->listen_after_bind(); });
        for (int i = 0; i < 500 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~LocalWebServer() {
        stopping = true;
        server->stop();
        if (thread.joinable()) thread.join();
    }
    LocalWebServer(const LocalWebServer&) = delete;
    LocalWebServer& operator=(const LocalWebServer&) = delete;

    [[nodiscard]] bool Running() const { return port > 0 && server->is_running(); }
    [[nodiscard]] int Port() const { return port; }
    [[nodiscard]] std::string BaseUrl() const {
        return std::string(certificate ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
    }
    // The PEM file that makes a client trust this server (HTTPS only).
    [[nodiscard]] std::string CaFile() const { return certificate ? certificate->certFile : ""; }

    void Misbehave(const std::string& path, Misbehaviour m) {
        std::lock_guard lock(mutex);
        tricks[path] = std::move(m);
    }
    void BehaveAgain() {
        std::lock_guard lock(mutex);
        tricks.clear();
    }

    [[nodiscard]] std::vector<SeenRequest> Requests() const {
        std::lock_guard lock(mutex);
        return seen;
    }
    [[nodiscard]] size_t RequestCount(const std::string& path) const {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const auto& r : seen) n += r.path == path;
        return n;
    }
    // Drips that ended because the client went away before they were done, and hangs that ended.
    [[nodiscard]] int AbandonedReplies() const { return abandoned; }

private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        std::optional<Misbehaviour> trick;
        {
            std::lock_guard lock(mutex);
            seen.push_back({req.method, req.path, req.body, req.get_header_value("Content-Type")});
            if (auto it = tricks.find(req.path); it != tricks.end()) trick = it->second;
        }
        if (!trick) return ServeFixture(req.path, res);
        switch (trick->kind) {
            case Misbehaviour::Kind::Reply:
                res.status = trick->status;
                res.set_content(trick->body, trick->contentType.c_str());
                return;
            case Misbehaviour::Kind::Redirect:
                res.set_redirect(trick->location, trick->status);
                return;
            case Misbehaviour::Kind::Truncated: {
                auto body = std::make_shared<std::string>(trick->body);
                res.set_content_provider(body->size(), trick->contentType.c_str(),
                                         [body](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset > 0) return false;  // the rest never comes
                                             sink.write(body->data(), body->size() / 2);
                                             return true;
                                         });
                return;
            }
            case Misbehaviour::Kind::Drip: {
                auto body = std::make_shared<std::string>(trick->body);
                const int pause = trick->dripMilliseconds;
                res.set_chunked_content_provider(trick->contentType.c_str(),
                                                 [this, body, pause](size_t offset, httplib::DataSink& sink) {
                                                     if (offset >= body->size()) {
                                                         sink.done();
                                                         return true;
                                                     }
                                                     if (!Pause(pause) || !sink.write(body->data() + offset, 1)) {
                                                         ++abandoned;
                                                         return false;
                                                     }
                                                     return true;
                                                 });
                return;
            }
            case Misbehaviour::Kind::Hang: {
                // Not even a status line: wait until the server stops (a minute at most).
                for (int waited = 0; waited < 60000 && Pause(20); waited += 20) {
                }
                ++abandoned;
                res.status = 503;
                return;
            }
        }
    }

    // Sleeps; false when the server is stopping.
    bool Pause(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (stopping) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
        }
        return !stopping;
    }

    void ServeFixture(const std::string& path, httplib::Response& res) {
        if (path.find("..") != std::string::npos) {
            res.status = 404;
            return;
        }
        const std::filesystem::path relative = path.substr(1);
        for (const auto& candidate : {fixtureDir / (relative.string() + ".json"), fixtureDir / relative}) {
            if (!std::filesystem::is_regular_file(candidate)) continue;
            std::ifstream in(candidate, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            std::string body = bytes.str();
            const bool json = candidate.extension() == ".json";
            if (json)
                for (size_t at = body.find("%base%"); at != std::string::npos; at = body.find("%base%", at))
                    body.replace(at, 6, BaseUrl());
            const auto ext = candidate.extension().string();
            const char* type = json ? "application/json" : ext == ".png" ? "image/png"
                                                       : ext == ".jpg" ? "image/jpeg"
                                                                       : "application/octet-stream";
            res.set_content(body, type);
            return;
        }
        res.status = 404;
    }

    std::filesystem::path fixtureDir;
    std::optional<TestCertificate> certificate;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> abandoned{0};
    mutable std::mutex mutex;
    std::map<std::string, Misbehaviour> tricks;
    std::vector<SeenRequest> seen;
};

}  // namespace test_support
