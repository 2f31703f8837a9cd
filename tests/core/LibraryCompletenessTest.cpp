/*
 * Loads the default library and checks it against the code in both directions: cues the code
 * creates need a sound, and class names in the library need a registered behaviour. A last test
 * then runs the screens and symbols themselves, since names asked for by frame code show up only
 * when that code runs.
 */
#include "support/AppFixture.h"

#include "platform/Behaviours.h"

namespace beltsim::test {
namespace {

// Steps a clip through every frame of its timeline, and every child it shows
// on the way through theirs, so that every placement and frame action runs.
void visitEveryFrame(Clip& clip, int depth = 0) {
    // A frame's action may remove the very clip being stepped; the reference then turns empty and
    // ends the loop.
    ClipRef self = clip.ref();
    int frames = clip.totalFrames();
    for (int f = 1; f <= frames && self; ++f) {
        clip.gotoAndStop(f);
        // Copied first, because visiting one child can change the list being walked. The depth
        // limit below ends the descent if clips keep nesting.
        std::vector<ClipRef> children;
        for (const auto& c : clip.children()) children.push_back(c->ref());
        for (const ClipRef& c : children)
            if (Clip* child = c.get(); child && depth < 12) visitEveryFrame(*child, depth + 1);
    }
}

TEST(LibraryCompletenessTest, DefaultLibraryLoadsAndValidates) {
    std::vector<std::string> errors;
    auto library = Library::load(defaultLibraryDir(), errors);
    ASSERT_TRUE(library);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    auto problems = library->validate();
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_DOUBLE_EQ(library->frameRate(), 30);
}

TEST(LibraryCompletenessTest, EveryCueTheCodeCreatesHasASound) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    std::vector<std::string> missing;
    // A cue's sound is filed under its name plus "Class". Gaps are collected, so one run reports
    // them all.
    for (const std::string& cue : Behaviours::instance().allCues())
        if (!library->sound(cue + "Class")) missing.push_back(cue);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(LibraryCompletenessTest, EveryClassTheLibraryNamesExists) {
    auto library = loadDefaultLibrary();
    ASSERT_TRUE(library);
    std::vector<std::string> unknown;
    for (const SymbolDef& s : library->symbols())
        if (!s.className.empty() && !Behaviours::instance().find(s.className)) unknown.push_back(s.name + ":" + s.className);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
}

class ScreenWalkTest : public AppFixture {};

TEST_F(ScreenWalkTest, EveryScreenAndClipFindsEveryNameItAsksFor) {
    startOnMainScreen();
    Clip& r = root();
    for (int f = 1; f <= r.totalFrames(); ++f) {
        r.gotoAndStop(f);
        std::vector<ClipRef> children;
        for (const auto& c : r.children()) children.push_back(c->ref());
        for (const ClipRef& c : children)
            if (Clip* child = c.get()) visitEveryFrame(*child);
    }
    // Every key clip, and every other symbol, created on its own.
    for (const SymbolDef& s : app().library().symbols()) {
        if (s.name == app().library().rootSymbol()) continue;
        auto clip = app().createClip(s.name);
        ASSERT_TRUE(clip) << s.name;
    }
    // Gives delayed work time to ask for its names before the check.
    wait(10000);
    EXPECT_TRUE(app().missingNames().empty()) << ::testing::PrintToString(app().missingNames());
}

}  // namespace
}  // namespace beltsim::test
