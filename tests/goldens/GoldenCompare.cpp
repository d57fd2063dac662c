// golden-compare GOLDEN.png ACTUAL.png DIFF.png: exit 0 when the actual
// picture matches the golden within the tolerance; otherwise says by how
// much, writes the diff picture and exits 1 (2 for unreadable input).
#include <cstdio>
#include <optional>
#include <string>

#include "ImageDiff.h"

namespace {

// Loads both pictures, lets CompareImages judge them and turns the verdict into an exit code and
// one printed line. A golden that cannot be loaded counts as a failed comparison (1), while an
// unreadable screenshot or a wrong number of arguments is a usage or input error (2).
constexpr const char* kUsage =
    "usage: golden-compare GOLDEN.png ACTUAL.png DIFF.png\n"
    "       golden-compare --help | -h\n"
    "  exit 0 when ACTUAL matches GOLDEN within the tolerance, else 1 with the diff written to DIFF\n";

}  // namespace

int main(int argc, char** argv) {
    // Help is recognised only as the sole argument.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string goldenPath = argv[1], actualPath = argv[2], diffPath = argv[3];
    const std::optional<engine::Image> golden = engine::Image::LoadPNG(goldenPath);
    if (!golden) {
        std::printf("%s: no golden picture (BACTERIA_UPDATE_GOLDENS=1 makes it)\n", goldenPath.c_str());
        return 1;
    }
    const std::optional<engine::Image> actual = engine::Image::LoadPNG(actualPath);
    if (!actual) {
        std::printf("%s: cannot read the screenshot\n", actualPath.c_str());
        return 2;
    }
    const goldens::Diff diff = goldens::CompareImages(*golden, *actual);
    // Leaves before SavePNG, so pictures of different sizes get a message but no diff picture.
    if (!diff.sameSize) {
        std::printf("%s: %dx%d, the golden is %dx%d\n", actualPath.c_str(), actual->width(), actual->height(),
                    golden->width(), golden->height());
        return 1;
    }
    // Differences within the tolerance pass silently.
    if (diff.passes) return 0;
    diff.picture.SavePNG(diffPath);
    // The fraction is of 1, hence the factor: 0.005 prints as 0.50%.
    std::printf("%s: %ld pixels (%.2f%%) differ from %s; see %s\n", actualPath.c_str(), diff.differing,
                100 * diff.fraction, goldenPath.c_str(), diffPath.c_str());
    return 1;
}
