// Every cue of the library taken away in turn. A recorded session of
// gestures is played again without the cue: up to the instant the cue was
// first asked for, the timeline is the same but for that cue (the steps after
// it in the same rule still run), the cue never starts, and the rest of the
// session keeps every invariant with only that name missing. (That nothing
// waiting on an empty cue runs is the chain's own rule, tested with it.)
#include "support/AppFixture.h"

#include "GestureFuzzer.h"

#include <map>
#include <set>

namespace beltsim::test {
namespace {

struct Recorded {
    std::uint64_t seed;
    std::uint64_t gestures;
};

// Sessions long enough to reach most belts, keys and menus.
constexpr Recorded sessions[] = {{21, 3000}, {22, 3000}, {23, 3000}, {24, 3000}, {25, 3000}, {26, 3000}};

long long timeOf(const std::string& line) { return std::stoll(line.substr(0, line.find(' '))); }

// "T start CUE loops=N" -> CUE, for start, stop and end lines; "" otherwise.
std::string cueOf(const std::string& line, const char* kind) {
    std::string tag = std::string(" ") + kind + " ";
    std::size_t at = line.find(tag);
    if (at == std::string::npos || at != line.find(' ')) return {};
    std::string rest = line.substr(at + tag.size());
    return rest.substr(0, rest.find(' '));
}

class MissingCueTest : public ::testing::TestWithParam<std::size_t> {};

// Each recorded session takes away the cues it is the first to start.
TEST_P(MissingCueTest, EachCueMissingInTurnIsSkippedAndNothingElseChanges) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    const std::size_t mine = GetParam();
    std::size_t covered = 0;
    std::set<std::string> seen;
    for (std::size_t index = 0; index <= mine; ++index) {
        const Recorded& rec = sessions[index];
        SessionOptions keep;
        keep.keepTrace = true;
        SeededSource baseSource(rec.seed);
        SessionResult base = GestureFuzzer(*library, cueMs).runSession(baseSource, rec.gestures, keep);
        ASSERT_FALSE(base.violation) << base.violation->detail;

        // The first instant each cue started.
        std::map<std::string, long long> firstStart;
        for (const std::string& l : base.trace)
            if (std::string cue = cueOf(l, "start"); !cue.empty()) firstStart.emplace(cue, timeOf(l));

        for (const auto& [cue, t] : firstStart) {
            if (!seen.insert(cue).second) continue;  // an earlier session covers it
            if (index != mine) continue;
            ++covered;
            Library without(*library);
            const std::string exportName = cue + "Class";
            ASSERT_TRUE(without.forgetSound(exportName)) << cue;
            SessionOptions faulty;
            faulty.keepTrace = true;
            faulty.allowedMissing = {"sound " + exportName};
            faulty.stopAtMs = static_cast<double>(t) + cueMs;
            SeededSource source(rec.seed);
            SessionResult r = GestureFuzzer(without, cueMs).runSession(source, rec.gestures, faulty);
            ASSERT_FALSE(r.violation) << "without " << cue << ": " << r.violation->invariant << ": "
                                      << r.violation->detail << " (" << r.lastGesture << ")";

            std::vector<std::string> expected, got;
            for (const std::string& l : base.trace) {
                if (timeOf(l) > t) break;
                if (timeOf(l) == t && (cueOf(l, "start") == cue || cueOf(l, "stop") == cue)) continue;
                expected.push_back(l);
            }
            // A rule may play its own default where a key's cue is empty (the
            // belts' authorise step does): such a stand-in may start at the
            // instant the cue was wanted, and nothing else may differ.
            std::multiset<std::string> atT;
            for (const std::string& l : expected)
                if (timeOf(l) == t) atT.insert(l);
            std::set<std::string> standIns;
            for (const std::string& l : r.trace) {
                EXPECT_NE(cueOf(l, "start"), cue) << "the missing cue played: " << l;
                if (timeOf(l) > t) continue;
                if (timeOf(l) == t && !atT.count(l)) {
                    if (std::string in = cueOf(l, "start"); !in.empty()) {
                        standIns.insert(in);
                        continue;
                    }
                    if (standIns.count(cueOf(l, "stop"))) continue;
                }
                got.push_back(l);
            }
            EXPECT_LE(standIns.size(), 1u) << "without " << cue << " more than one cue took its place";
            if (got != expected) {
                std::size_t i = 0;
                while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
                std::string around;
                for (std::size_t k = i >= 3 ? i - 3 : 0; k < i + 4; ++k)
                    around += "\n  " + (k < expected.size() ? expected[k] : std::string("-")) + "   |   " +
                              (k < got.size() ? got[k] : std::string("-"));
                FAIL() << "without " << cue << ", the timeline up to " << t
                       << " ms is not the session's with that cue skipped; first difference (expected | got):" << around;
            }
        }
    }
    // Most of the library's cues belong to belts and keys these sessions
    // reach; say how many were taken away, so a shrinking reach shows.
    RecordProperty("cuesTakenAway", static_cast<int>(covered));
    if (mine == 0) EXPECT_GT(covered, 20u) << "the first session reaches too few cues to say much";
}

INSTANTIATE_TEST_SUITE_P(Sessions, MissingCueTest, ::testing::Range(std::size_t{0}, std::size(sessions)));

}  // namespace
}  // namespace beltsim::test
