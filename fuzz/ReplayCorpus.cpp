// Runs a fuzz target's entry point once on every file it is given (files, or folders of files),
// so the ordinary sanitizer build replays the corpora without libFuzzer:
//   replay-map fuzz/corpus/map
// Fails when it finds no file at all, so a mistyped corpus path cannot pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Storage/ReadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::directory_iterator(argv[i], ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::cerr << "no input files\n";
        return 1;
    }
    for (const fs::path& file : files) {
        std::string error;
        const auto bytes = engine::ReadWholeFile(file, &error);
        if (!bytes) {
            std::cerr << file.string() << ": cannot read: " << (error.empty() ? "no such file" : error) << "\n";
            return 1;
        }
        // A copy of exactly the file's size, so the address sanitizer sees any read past the end.
        std::vector<uint8_t> data(bytes->begin(), bytes->end());
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::cout << "replayed " << files.size() << " inputs\n";
    return 0;
}
