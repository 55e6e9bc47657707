// The fuzz targets without libFuzzer, for the ordinary and the sanitized test runs: every file of a seed
// folder, then a fixed number of mutations of them (bytes flipped, inserted, removed, pieces spliced)
// from a fixed seed, so each run plays the same inputs. `scripts/fuzz` runs the same targets under
// libFuzzer, coverage-guided, for as long as it is asked.
//   fuzz_replay_NAME SEED_FOLDER MUTATIONS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
int Run(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string Mutate(const std::vector<std::string>& seeds, std::mt19937& rng) {
    auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
    std::string s = seeds[pick(seeds.size())];
    for (int edits = 1 + static_cast<int>(pick(8)); edits > 0; --edits) {
        switch (pick(5)) {
            case 0: if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8)); break;
            case 1: s.insert(pick(s.size() + 1), 1, static_cast<char>(rng())); break;
            case 2: if (!s.empty()) s.erase(pick(s.size()), 1 + pick(16)); break;
            case 3: {
                const std::string& other = seeds[pick(seeds.size())];
                const size_t from = pick(other.size() + 1);
                s.insert(pick(s.size() + 1), other.substr(from, pick(64)));
                break;
            }
            default: {  // a number somewhere made extreme
                static const char* const extremes[] = {"1e30", "-1e308", "nan", "0", "-1", "4294967296", "1e-45"};
                s.insert(pick(s.size() + 1), extremes[pick(std::size(extremes))]);
                break;
            }
        }
    }
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER MUTATIONS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> seeds;
    for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
        std::ifstream in(e.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "%s: no seeds in '%s'\n", argv[0], argv[1]);
        return 2;
    }
    for (const std::string& s : seeds) Run(s);
    std::mt19937 rng(12345);
    const long mutations = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; i < mutations; ++i) Run(Mutate(seeds, rng));
    std::printf("%s: %zu seeds and %ld mutations ran clean\n", argv[0], seeds.size(), mutations);
    return 0;
}
