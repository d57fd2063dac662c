// item-art: draws the store's pictures, one PNG per catalog item named after
// its id, into a folder. The server carries the seeded catalog's pictures
// from services/backend/pictures: after a change of the art, run
// `item-art services/backend/pictures` and commit what it rewrote (a test
// of the tools says when they differ). A file that already holds the same
// bytes is left alone, so only the pictures that changed rebuild the server.
//
//   item-art OUTDIR [--sheet PATH] [--quiet]
//
// --sheet also writes a contact sheet: every icon, and every icon under each
// hat, for looking at the art as a whole.
#include <cstdio>
#include <string>
#include <vector>

#include "ItemFiles.h"

namespace {

constexpr const char* kUsage =
    "usage: item-art OUTDIR [--sheet PATH] [--quiet]\n"
    "       item-art --help | -h\n"
    "  draws one PNG per catalog item into OUTDIR\n"
    "  --sheet PATH     also a contact sheet of every icon, alone and under each hat\n"
    "  --quiet          prints nothing when all went well\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string outDir, sheet;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (args[i] == "--quiet") quiet = true;
        else if (args[i] == "--sheet" && i + 1 < args.size()) sheet = args[++i];
        else if (outDir.empty() && !args[i].empty() && args[i][0] != '-') outDir = args[i];
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::string problem;
    if (outDir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int written = ItemArt::WritePictures(outDir, problem);
    if (written < 0) {
        std::fprintf(stderr, "item-art: %s\n", problem.c_str());
        return 1;
    }
    if (!quiet) std::printf("%d pictures written to %s\n", written, outDir.c_str());
    if (!sheet.empty() && !ItemArt::WriteContactSheet(sheet, problem)) {
        std::fprintf(stderr, "item-art: %s\n", problem.c_str());
        return 1;
    }
    return 0;
}
