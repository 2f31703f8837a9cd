// Seeded gesture sessions: no invariant breaks, and a session is a pure
// function of its bytes (the trace hash is the same run after run).
#include "support/AppFixture.h"

#include "GestureFuzzer.h"

namespace beltsim::test {
namespace {

using GestureFuzzTest = SharedLibraryTest<std::uint64_t>;

SessionResult seeded(const Library& library, std::uint64_t seed, std::uint64_t gestures) {
    GestureFuzzer fuzzer(library, cueMs);
    SeededSource source(seed);
    return fuzzer.runSession(source, gestures);
}

TEST_P(GestureFuzzTest, SessionKeepsEveryInvariant) {
    ASSERT_TRUE(library_);
    SessionResult r = seeded(*library_, GetParam(), 3000);
    ASSERT_FALSE(r.violation) << r.violation->invariant << ": " << r.violation->detail << " at gesture "
                              << r.failedGesture << " (" << r.lastGesture << ")";
    EXPECT_EQ(r.gestures, 3000u);
    EXPECT_GT(r.peakClips, 20u) << "the session never got past the start screen";
}

TEST_P(GestureFuzzTest, SameBytesGiveTheSameTrace) {
    ASSERT_TRUE(library_);
    SessionResult a = seeded(*library_, GetParam(), 1500);
    SessionResult b = seeded(*library_, GetParam(), 1500);
    SessionResult other = seeded(*library_, GetParam() + 1000, 1500);
    EXPECT_EQ(a.traceHash, b.traceHash);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.virtualMs, b.virtualMs);
    EXPECT_NE(a.traceHash, other.traceHash) << "the hash does not follow the session";
}

INSTANTIATE_TEST_SUITE_P(Seeds, GestureFuzzTest, ::testing::Values(11u, 12u, 13u));

// Inputs as libFuzzer hands them: any bytes, cut anywhere, decode to a
// session that ends cleanly when the bytes do.
TEST(GestureBytes, AnyBytesDecodeToACleanSession) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    GestureFuzzer fuzzer(*library, cueMs);
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0},
        {13, 0xff, 0xff, 13},
        std::vector<std::uint8_t>(64, 0xff),
        std::vector<std::uint8_t>(64, 11),
        {14, 1, 0x40, 0x1f, 11, 0x10, 0x27, 11, 0x10, 0x27},
    };
    for (const auto& bytes : inputs) {
        BufferSource source(bytes.data(), bytes.size());
        SessionResult r = fuzzer.runSession(source, 1000);
        EXPECT_FALSE(r.violation) << r.violation->invariant << ": " << r.violation->detail;
        EXPECT_LE(r.gestures, bytes.size());
    }
}

}  // namespace
}  // namespace beltsim::test
