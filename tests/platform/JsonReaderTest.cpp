/*
 * Checks JsonReader on good and malformed text. One table turns a value into canonical text and
 * compares it, or expects the reader not to finish; a second pins the wording, line and column of
 * errors. The caller steers the reader: inside object() and array() the callback reads the value
 * just reached, and a mistake shows up afterwards through finished(), ok(), error() or tooDeep().
 * Single tests cover wrong types, the depth limit and exact decimals.
 */
#include "platform/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace beltsim::test {
namespace {

// Reads any value into a canonical text, so one table checks the reader.
std::string canonical(JsonReader& in) {
    // peek() tells the kind without taking the value, so the branch chosen must read it, or the
    // next read would start in the wrong place. Containers recurse through this function and put a
    // comma after each element, the last included: [1, {}] becomes [1,{},].
    switch (in.peek()) {
    case JsonReader::Kind::object: {
        std::string out = "{";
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
        // Whole numbers print without a fraction and others with the six decimals of
        // std::to_string, so 1e3 gives 1000 and 2.5E-1 gives 0.250000. The cast needs a value
        // within the range of long long, which the table's rows must respect.
        return v == static_cast<long long>(v) ? std::to_string(static_cast<long long>(v)) : std::to_string(v);
    }
    case JsonReader::Kind::boolean: return in.flag(false) ? "true" : "false";
    // Null and whatever other kind peek() may give end here, so the returned text alone does not
    // prove the input was good; the test asks finished() for that.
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
    {"Utf8KeptAsItStands", "{\"k\xc3\xa9\": [\"h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"]}", "{k\xc3\xa9:['h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80',],}"},
    {"Utf8OverlongForm", "[\"\xc0\xaf\"]", nullptr},
    {"Utf8Surrogate", "[\"\xed\xa0\x80\"]", nullptr},
    {"Utf8LoneContinuation", "[\"a\x80\"]", nullptr},
    {"Utf8CutShort", "[\"\xe2\x82\"]", nullptr},
    {"Utf8PastTheLastCodePoint", "[\"\xf4\x90\x80\x80\"]", nullptr},
    {"Utf8BadInAKey", "{\"\xff\": 1}", nullptr},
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
    // The starting values differ from the fallbacks, so a variable left untouched would fail.
    // Reading 7 for after shows that the mismatched values, the nested array among them, were
    // passed over to their ends.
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
    std::string deep(100000, '[');
    JsonReader in(deep);
    in.skip();
    EXPECT_FALSE(in.ok());
}

TEST(JsonReaderTest, ASkippedStringIsCheckedToo) {
    JsonReader in("[\"ok\", \"\xff\"]");
    in.skip();
    EXPECT_FALSE(in.ok());
    // Column 9 is the bad byte itself: the bracket, "ok", comma, space and second opening quote
    // fill columns 1 to 8.
    EXPECT_EQ(in.error(), "line 1, column 9: a string that is not UTF-8");
}

struct ErrorCase {
    const char* name;
    std::string json;
    const char* error;  // where and why reading stopped
};
void PrintTo(const ErrorCase& row, std::ostream* os) { *os << row.name; }

// Lines and columns count from 1, and an unclosed string is reported at its opening quote. In the
// row that counts characters, the two-byte letter after x takes one column, so the line break
// behind it is column 10 although it is byte 11.
const ErrorCase errorCases[] = {
    {"MissingColonOnLineThree", "{\n  \"a\": 1,\n  \"b\" 2\n}", "line 3, column 7: expected ':'"},
    {"TrailingComma", "[1, 2,]", "line 1, column 7: not a JSON value"},
    {"MissingComma", "[1 2]", "line 1, column 4: expected ',' or ']'"},
    {"ColumnsCountCharactersNotBytes", "{\"a\": \"x\xc3\xa9\n\"}", "line 1, column 10: a control character inside a string"},
    {"NothingAtAll", "", "line 1, column 1: the text ends where a value should be"},
    {"CutShortAfterAComma", "{\"a\": [1,\n", "line 2, column 1: the text ends where a value should be"},
    {"CutShortInAnArray", "{\"a\": [1\n", "line 2, column 1: the text ends inside an object or array"},
    {"TextAfterTheValue", "{} x", "line 1, column 4: more text after the value"},
    {"UnclosedString", "[\"abc", "line 1, column 2: a string is not closed"},
    {"NestedTooDeep", std::string(65, '[') + std::string(65, ']'), "line 1, column 65: nested deeper than 64 levels"},
};

class JsonErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JsonErrorTest, SaysWhereAndWhy) {
    JsonReader in(GetParam().json);
    in.skip();
    EXPECT_FALSE(in.finished());
    EXPECT_EQ(in.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonErrorTest, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReaderTest, SixtyFourLevelsAreReadAndOnlyDeeperIsTooDeep) {
    const std::string levels64 = std::string(64, '[') + std::string(64, ']');
    // One more pair of brackets around the deepest text allowed, so the limit is tested from both
    // sides: 64 levels finish and 65 set tooDeep().
    const std::string levels65 = "[" + levels64 + "]";
    JsonReader ok(levels64);
    ok.skip();
    EXPECT_TRUE(ok.finished()) << ok.error();
    EXPECT_FALSE(ok.tooDeep());
    JsonReader deep(levels65);
    deep.skip();
    EXPECT_TRUE(deep.tooDeep());
    JsonReader bad("[1 2]");
    bad.skip();
    EXPECT_FALSE(bad.tooDeep()) << "a syntax error is not a depth error";
}

TEST(JsonReaderTest, DecimalsConvertExactly) {
    for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
             {"0.1", 0.1}, {"812.375", 812.375}, {"-1280.6", -1280.6}, {"123456789.123", 123456789.123}, {"1e-7", 1e-7}}) {
        JsonReader in(text);
        // EXPECT_EQ compares doubles exactly, so the reader must round to the same double as the
        // compiler does for the literal; an error in the last bit of 0.1 would fail.
        EXPECT_EQ(in.number(0), value) << text;
    }
}

}  // namespace
}  // namespace beltsim::test
