// Replays saved inputs through one fuzz target, without libFuzzer: every file
// of each folder given goes to LLVMFuzzerTestOneInput once, so the corpora and
// the inputs of past crashes run as an ordinary test with any compiler.
//
//   replay_<target> <folder>...

#include "fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of folder in name order (a missing folder has none).
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const fs::path& file : FilesIn(argv[i])) {
            // Named first: a failed property aborts, and the log should say on what.
            std::fprintf(stderr, "%s\n", file.string().c_str());
            const std::vector<unsigned char> bytes = Contents(file);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("%zu inputs replayed\n", replayed);
    // An empty corpus would make this test pass on nothing.
    return replayed > 0 ? 0 : 1;
}
