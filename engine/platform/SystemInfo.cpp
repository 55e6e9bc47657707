/*
 * Fills the shared host facts from system calls, leaving a default in place where a call fails.
 */
#include "engine/platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <thread>

namespace engine {

void SystemInfo::Detect() {
    // hardware_concurrency returns 0 when the count is unknown.
    processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // The product is taken in 64 bits: 4194304 pages of 4096 bytes give 16384 megabytes.
    if (pages > 0 && pageSize > 0)
        systemMemorySize = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    utsname u{};
    if (uname(&u) == 0) operatingSystem = std::string(u.sysname) + " " + u.release;
}

}  // namespace engine
