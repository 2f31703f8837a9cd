/*
 * Checks the JSON reader from two sides. A recursive walk turns each text of a table into one
 * canonical string, and separate tests probe fallbacks, deep nesting and number conversion. The
 * walk peeks at the kind of the next value and lets a callback read each member or element.
 * Malformed input shows only in the reader's state afterwards, so the canonical string is compared
 * just for rows that have to parse.
 */
#include "platform/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace beltsim::test {
namespace {

// Reads any value into a canonical text, so one table checks the reader.
std::string canonical(JsonReader& in) {
    switch (in.peek()) {
    case JsonReader::Kind::object: {
        std::string out = "{";
        // The callback reads the member's value itself by recursing. The comma after each member
        // stays in, so {"a": 1} becomes {a:1,}.
        in.object([&](std::string_view key) { out += std::string(key) + ":" + canonical(in) + ","; });
        return out + "}";
    }
    case JsonReader::Kind::array: {
        std::string out = "[";
        in.array([&] { out += canonical(in) + ","; });
        return out + "]";
    }
    case JsonReader::Kind::string: return "'" + in.text() + "'";
    case JsonReader::Kind::number: {
        double v = in.number(0);
        // Whole values print without decimals, so 1e3 gives 1000, while 12.5 goes through
        // std::to_string and gives 12.500000.
        return v == static_cast<long long>(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
    }
    case JsonReader::Kind::boolean: return in.flag(false) ? "true" : "false";
    // Null and every kind not listed above end here. The text "null" alone doesn't tell them
    // apart, which is why the test also asks finished().
    default: in.skip(); return "null";
    }
}

struct ReadCase {
    const char* name;
    const char* json;
    const char* expected;  // nullptr: malformed
};
void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.name; }

const ReadCase readCases[] = {
    {"NestedContainers", R"( {"a": [1, {"b": []}, {}], "c": {"d": true}} )", "{a:[1,{b:[],},{},],c:{d:true,},}"},
    {"Escapes", R"(["q\"b\\s\/n\nt\tu\u00e9\ud83d\ude00"])", "['q\"b\\s/n\nt\tu\xc3\xa9\xf0\x9f\x98\x80',]"},
    {"Numbers", "[0, -12, 12.5, 1e3, 2.5E-1, -0.001]", "[0,-12,12.500000,1000,0.250000,-0.001000,]"},
    {"Literals", "[true, false, null]", "[true,false,null,]"},
    {"UnclosedObject", R"({"a": 1)", nullptr},
    {"TrailingComma", "[1, 2,]", nullptr},
    {"MissingColon", R"({"a" 1})", nullptr},
    {"MissingComma", R"({"a": 1 "b": 2})", nullptr},
    {"TrailingText", "{} x", nullptr},
    {"BareWord", "[nope]", nullptr},
    {"LoneLowSurrogate", R"(["\udc00"])", nullptr},
    {"ControlCharInString", "[\"a\nb\"]", nullptr},
    {"LeadingDot", "[.5]", nullptr},
    {"Empty", "", nullptr},
};

class JsonReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonReadTest, ReadsOrRejects) {
    JsonReader in(GetParam().json);
    std::string got = canonical(in);
    if (GetParam().expected) {
        EXPECT_TRUE(in.finished());
        EXPECT_EQ(got, GetParam().expected);
    } else {
        EXPECT_FALSE(in.finished()) << got;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonReadTest, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReaderTest, ValueOfAnotherTypeGivesTheFallbackAndIsSkipped) {
    // Each of the first three values has the wrong type for its read. The nested array under "b"
    // must be passed over whole, or the reader would lose its place before "after".
    JsonReader in(R"({"n": "text", "s": 5, "b": [1, [2]], "after": 7})");
    double n = -1, after = -1;
    std::string s = "?";
    bool b = true;
    in.object([&](std::string_view key) {
        if (key == "n") n = in.number(3);
        else if (key == "s") s = in.text("fallback");
        else if (key == "b") b = in.flag(false);
        else if (key == "after") after = in.number(0);
    });
    EXPECT_TRUE(in.finished());
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s, "fallback");
    EXPECT_FALSE(b);
    EXPECT_EQ(after, 7);
}

TEST(JsonReaderTest, DeepNestingIsRejectedInsteadOfExhaustingTheStack) {
    // A reader that recursed for each bracket without a limit would go 100000 calls deep here.
    std::string deep(100000, '[');
    JsonReader in(deep);
    in.skip();
    EXPECT_FALSE(in.ok());
}

TEST(JsonReaderTest, DecimalsConvertExactly) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
             {"0.1", 0.1}, {"812.375", 812.375}, {"-1280.6", -1280.6}, {"123456789.123", 123456789.123}, {"1e-7", 1e-7}}) {
        JsonReader in(text);
        // Exact equality is meant: the reader must give the same double as the compiler does for
        // the literal, down to the last bit.
        EXPECT_EQ(in.number(0), value) << text;
    }
}

}  // namespace
}  // namespace beltsim::test
