// Reports to the host (messages, warnings, errors, debug draws), deferred to the end of the
// outermost entry point so that a host callback re-entering the library never finds it
// half-way through an operation.
#pragma once

#include "naturelib.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace naturelib {

enum class Level { Message, Warning, Error };

struct DrawReport {
    bool ray;
    float x, y, z, nx, ny, nz, duration;
    int32_t color;
};

class Reporter {
public:
    void SetLogCallbacks(NlDebugLogCallback log, NlDebugLogCallback warning,
                         NlDebugLogCallback error, NlDebugDrawCallback line,
                         NlDebugDrawCallback ray);

    // printf-style; `site` identifies the call site so a caller that repeats one mistake every
    // frame cannot flood the log: each site reports its first 16 occurrences, then every 1024th.
    void Report(Level level, const char* site, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void Draw(const DrawReport& draw);

    // Scope of one entry point; reports go out when the outermost scope ends.
    void Enter() { ++depth_; }
    void Leave() {
        if (--depth_ == 0 && (!pending_.empty() || !draws_.empty())) Flush();
    }
    [[nodiscard]] int Depth() const { return depth_; }

    bool drawEnabled = false;

private:
    struct Pending {
        Level level;
        std::string text;
    };
    struct SiteCount {
        const char* site;
        unsigned long count;
    };
    void Flush();

    NlDebugLogCallback log_ = nullptr, warning_ = nullptr, error_ = nullptr;
    NlDebugDrawCallback line_ = nullptr, ray_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<DrawReport> draws_;
    std::vector<SiteCount> sites_;
    int depth_ = 0;
    bool flushing_ = false;
};

// Made on first use, so that it serves any static initialiser.
Reporter& Reports();

// RAII scope for one entry point.
class ApiScope {
public:
    ApiScope() { Reports().Enter(); }
    ~ApiScope() { Reports().Leave(); }
    ApiScope(const ApiScope&) = delete;
    ApiScope& operator=(const ApiScope&) = delete;
};

#define NL_WARN(site, ...) ::naturelib::Reports().Report(::naturelib::Level::Warning, site, __VA_ARGS__)
#define NL_ERROR(site, ...) ::naturelib::Reports().Report(::naturelib::Level::Error, site, __VA_ARGS__)
#define NL_MESSAGE(site, ...) ::naturelib::Reports().Report(::naturelib::Level::Message, site, __VA_ARGS__)

} // namespace naturelib
