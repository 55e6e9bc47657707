#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks of a megabyte and more (images, sounds, the driver's copies of textures) go back to the
    // system when freed, and so does free memory at the heap's top: left to itself the allocator raises
    // its threshold after the first large free and keeps such blocks, about 10 MB here.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = florimo::app::ParseOptions(args);
    if (parsed.errors.empty() && !parsed.options.help) parsed.errors = florimo::app::CheckFiles(parsed.options);
    if (!parsed.errors.empty()) {
        for (auto& e : parsed.errors) std::fprintf(stderr, "florimo: %s\n", e.c_str());
        std::fprintf(stderr, "Try 'florimo --help'.\n");
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(florimo::app::HelpText().c_str(), stdout);
        return 0;
    }
    return florimo::app::RunGame(parsed.options);
}
