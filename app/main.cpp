#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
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
