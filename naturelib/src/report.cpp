/*
 * Queues log messages and debug draws, then hands them to the host's callbacks in batches. Reports
 * are thinned out per site before they are formatted and queued. With no entry-point scope open, a
 * report or draw is flushed at once; otherwise it waits for the outermost scope to end. Within a
 * batch, messages go out before draws, whatever order they arrived in.
 */
#include "report.h"

#include <cstdio>
#include <cstring>

namespace naturelib {

Reporter& Reports() {
    static Reporter reporter;
    return reporter;
}

void Reporter::SetLogCallbacks(NlDebugLogCallback log, NlDebugLogCallback warning,
                               NlDebugLogCallback error, NlDebugDrawCallback line,
                               NlDebugDrawCallback ray) {
    log_ = log;
    warning_ = warning;
    error_ = error;
    line_ = line;
    ray_ = ray;
    sites_.clear(); // a host that attaches afresh hears each mistake's first reports again
}

void Reporter::Report(Level level, const char* site, const char* format, ...) {
    SiteCount* entry = nullptr;
    // The pointer test is the quick path; strcmp also matches equal names at different addresses.
    // Only the pointer is stored, so a site name must stay alive as long as its entry, as a string
    // literal does.
    for (SiteCount& s : sites_) {
        if (s.site == site || std::strcmp(s.site, site) == 0) {
            entry = &s;
            break;
        }
    }
    if (!entry) {
        sites_.push_back({site, 0});
        entry = &sites_.back();
    }
    const unsigned long n = ++entry->count;
    // Calls 17 to 1023 are counted but cost no formatting; calls 1024 and 2048 go out with their
    // count.
    if (n > 16 && n % 1024 != 0) return;

    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string text = "NatureLib: ";
    text += buffer;
    if (n > 16) text += " (repeated " + std::to_string(n) + " times)";
    // While 256 messages wait, further ones are dropped, which bounds the queue.
    if (pending_.size() < 256) pending_.push_back({level, std::move(text)});
    if (depth_ == 0) Flush();
}

void Reporter::Draw(const DrawReport& draw) {
    if (draws_.size() < 4096) draws_.push_back(draw);
    if (depth_ == 0) Flush();
}

void Reporter::Flush() {
    if (flushing_) return; // a callback that calls us back gets its reports after this batch
    flushing_ = true;
    // Callbacks may call into the library and add reports: take the batch first.
    while (!pending_.empty() || !draws_.empty()) {
        std::vector<Pending> messages;
        // The swap leaves the member empty, so a callback can append without disturbing the loop
        // below.
        messages.swap(pending_);
        std::vector<DrawReport> draws;
        draws.swap(draws_);
        for (const Pending& p : messages) {
            NlDebugLogCallback cb = p.level == Level::Message   ? log_
                                    : p.level == Level::Warning ? warning_
                                                                : error_;
            if (cb) cb(p.text.c_str());
        }
        for (const DrawReport& d : draws) {
            NlDebugDrawCallback cb = d.ray ? ray_ : line_;
            if (cb) cb(d.x, d.y, d.z, d.nx, d.ny, d.nz, d.duration, d.color);
        }
    }
    flushing_ = false;
}

} // namespace naturelib
