// Replays inputs through the fuzz target without libFuzzer: every file named on the command
// line, or every file of each folder named. A finding fails the program by the target's own
// trap or a sanitizer's report; the sanitized builds make this the regression test of findings.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Replay(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named(argv[i]);
        if (std::filesystem::is_directory(named)) {
            for (const auto& entry : std::filesystem::directory_iterator(named)) {
                // The folder's README says what its inputs are; it is not one.
                if (!entry.is_regular_file() || entry.path().filename() == "README") continue;
                Replay(entry.path());
                ++replayed;
            }
        } else {
            Replay(named);
            ++replayed;
        }
    }
    if (replayed == 0) {
        std::fprintf(stderr, "replay: no input\n");
        return 1;
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
