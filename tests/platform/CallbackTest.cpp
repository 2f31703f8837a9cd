#include "platform/Callback.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace beltsim::test {
namespace {

// Counts the instances alive, so a leak or a double destruction shows.
struct Alive {
    static inline int count = 0;
    Alive() { ++count; }
    Alive(const Alive&) { ++count; }
    Alive(Alive&&) noexcept { ++count; }
    ~Alive() { --count; }
};

// A callable with its own state, small enough to be held inline or, with the
// padding, only on the heap.
template <std::size_t Padding>
struct Counter {
    Alive alive;
    std::array<char, Padding> padding{};
    int calls = 0;
    int operator()(int add) { return calls += add; }
};

template <typename F>
class CallbackKindsTest : public ::testing::Test {};
using Kinds = ::testing::Types<Counter<1>, Counter<256>>;
class KindNames {
public:
    template <typename T> static std::string GetName(int) { return sizeof(T) > 64 ? "OnTheHeap" : "Inline"; }
};
TYPED_TEST_SUITE(CallbackKindsTest, Kinds, KindNames);

TYPED_TEST(CallbackKindsTest, CopiesHaveTheirOwnStateAndEveryInstanceIsDestroyedOnce) {
    ASSERT_EQ(Alive::count, 0);
    {
        Callback<int(int)> a = TypeParam{};
        EXPECT_EQ(a(2), 2);
        Callback<int(int)> b = a;
        EXPECT_EQ(b(5), 7);  // the copy started from a's state...
        EXPECT_EQ(a(1), 3);  // ...and a kept its own
        Callback<int(int)> c = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(c(1), 4);
        c = b;
        EXPECT_EQ(c(1), 8);
        b = nullptr;
        EXPECT_FALSE(b);
        EXPECT_EQ(Alive::count, 1);
    }
    EXPECT_EQ(Alive::count, 0);
}

TEST(CallbackTest, EmptyAndNullFunctionPointersAreEmpty) {
    Callback<void()> none;
    void (*null)() = nullptr;
    Callback<void()> fromNull = null;
    EXPECT_FALSE(none);
    EXPECT_TRUE(fromNull == nullptr);
}

TEST(CallbackTest, PassesArgumentsThroughAndKeepsMoveOnlyCapturesAlive) {
    auto shared = std::make_shared<std::string>("lid");
    std::weak_ptr<std::string> watch = shared;
    Callback<std::string(const std::string&)> f = [held = std::move(shared)](const std::string& s) { return *held + s; };
    EXPECT_EQ(f("Open"), "lidOpen");
    Callback<std::string(const std::string&)> g = std::move(f);
    EXPECT_EQ(g("Shut"), "lidShut");
    EXPECT_FALSE(watch.expired());
    g = nullptr;
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace beltsim::test
