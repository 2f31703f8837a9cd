#include "platform/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace beltsim::test {
namespace {

// The matrix as the general formula gives it, sine and cosine included.
Matrix turned(double x, double y, double sx, double sy, double deg) {
    double r = deg * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Unturned clips take a short way; it must give the very same numbers
// (signed zeros too: display lists and their hashes compare bit for bit).
TEST(GeometryTest, ComposeMatchesTheGeneralFormula) {
    const struct { double x, y, sx, sy, deg; } cases[] = {
        {10, -4, 1, 1, 0}, {0, 0, -1, 1, 0}, {3, 5, 1, -2, 0}, {-7, 2, -0.5, -3, 0}, {1, 2, 2, 3, 30}, {0, 0, 1, 1, -90},
    };
    for (const auto& c : cases) {
        Matrix got = Matrix::compose(c.x, c.y, c.sx, c.sy, c.deg);
        Matrix want = turned(c.x, c.y, c.sx, c.sy, c.deg);
        SCOPED_TRACE(testing::Message() << "sx " << c.sx << " sy " << c.sy << " deg " << c.deg);
        EXPECT_TRUE(sameBits(got.a, want.a) && sameBits(got.b, want.b) && sameBits(got.c, want.c) &&
                    sameBits(got.d, want.d) && sameBits(got.tx, want.tx) && sameBits(got.ty, want.ty));
    }
}

}  // namespace
}  // namespace beltsim::test
