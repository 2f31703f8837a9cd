/*
 * Parses JSON by moving one position, p_, through the text from begin_ to end_. peek() judges the
 * next value by its first byte, the typed reads and skip() consume it, and enter() with
 * nextEntry() or nextMember() steps through containers. The first syntax error is kept by fail(),
 * which also moves p_ to end_, so that loops still running further up come to an end. finished()
 * belongs after the last read. The reader holds bare pointers, so the text must outlive it.
 */
#include "platform/JsonReader.h"

#include <cstdint>

namespace beltsim {

namespace {

// Exact powers of ten as doubles.
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The leading byte tells the length and each later byte carries six bits: 0x20ac becomes e2 82 ac.
// readString() has already ruled out surrogates, and a surrogate pair reaches 0x10ffff at most.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

// Needs p before end, since the first byte is read at once. ASCII bytes give 0 as well;
// readString() handles those itself and asks only about bytes from 0x80 up.
std::size_t utf8Length(const char* p, const char* end) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    unsigned char c = byte(0);
    // 0xc0 and 0xc1 could only begin overlong forms, and 0xf5 upwards would pass U+10FFFF, so they
    // get no length.
    std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (n == 0 || end - p < static_cast<std::ptrdiff_t>(n)) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(i) & 0xc0) != 0x80) return 0;
    // Some bad forms show only in the second byte: e0 80 would be overlong, ed a0 begins a
    // surrogate, and f4 90 would be U+110000.
    unsigned char second = byte(1);
    if ((c == 0xe0 && second < 0xa0) || (c == 0xed && second >= 0xa0) || (c == 0xf0 && second < 0x90) ||
        (c == 0xf4 && second >= 0x90))
        return 0;
    return n;
}

void JsonReader::space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

// The first reason and place win; the failures that a stopped reader goes on to cause leave them
// alone. Returning false lets callers fail and return in one statement.
bool JsonReader::fail(const char* why) {
    if (ok_) {
        failedAt_ = p_;
        why_ = why;
    }
    ok_ = false;
    p_ = end_;
    return false;
}

std::string JsonReader::error() const {
    if (ok_) return {};
    int line = 1, column = 1;
    for (const char* q = begin_; q < failedAt_; ++q) {
        if (*q == '\n') ++line, column = 1;
        else if ((static_cast<unsigned char>(*q) & 0xc0) != 0x80) ++column;  // one column a UTF-8 character
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + why_;
}

// The kind is a promise not yet kept: "tru" counts as a boolean here and fails later in literal().
JsonReader::Kind JsonReader::peek() {
    if (!ok_) return Kind::invalid;
    space();
    if (p_ == end_) return Kind::end;
    switch (*p_) {
    case '{': return Kind::object;
    case '[': return Kind::array;
    case '"': return Kind::string;
    case 't':
    case 'f': return Kind::boolean;
    case 'n': return Kind::null;
    default: return (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) ? Kind::number : Kind::invalid;
    }
}

// The depth rises here and falls in nextEntry() at the closing bracket, so 64 open containers pass
// and the 65th stops the reader. The limit also bounds the recursion of skip().
bool JsonReader::enter(Kind container) {
    if (peek() != container) {
        skip();
        return false;
    }
    if (++depth_ > maxDepth) {
        tooDeep_ = true;
        return fail("nested deeper than 64 levels");
    }
    ++p_;
    first_ = true;
    return true;
}

// In [1,2] the first call expects no comma, the second takes the comma and the third meets the
// bracket. The trailing comma of [1,] is taken here and refused by the read that follows, which
// finds no value.
bool JsonReader::nextEntry(char close) {
    space();
    if (p_ == end_) return fail("the text ends inside an object or array");
    if (*p_ == close) {
        ++p_;
        --depth_;
        // The container just closed was itself an entry of the one around it, so a comma is due
        // there next. This is why one flag serves all levels.
        first_ = false;
        return false;
    }
    if (!first_) {
        if (*p_ != ',') return fail(close == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
        ++p_;
    }
    first_ = false;
    return true;
}

// key may point into scratch, which a later name can overwrite, so a name that must last has to be
// copied.
bool JsonReader::nextMember(std::string_view& key, std::string& scratch) {
    if (!nextEntry('}')) return false;
    space();
    if (p_ == end_ || *p_ != '"') return fail("expected a member name in quotes");
    if (!readStringView(key, scratch)) return false;
    space();
    if (p_ == end_ || *p_ != ':') return fail("expected ':'");
    ++p_;
    return true;
}

// p_ must stand on the opening quote. The scan moves its own pointer, so on an escape, a control
// character or a non-ASCII byte readString() can start again from the quote and do the checking.
bool JsonReader::readStringView(std::string_view& out, std::string& scratch) {
    const char* start = p_ + 1;
    for (const char* q = start; q < end_; ++q) {
        if (*q == '"') {
            out = std::string_view(start, static_cast<std::size_t>(q - start));
            p_ = q + 1;
            return true;
        }
        if (*q == '\\' || static_cast<unsigned char>(*q) < 0x20 || static_cast<unsigned char>(*q) >= 0x80) break;
    }
    if (!readString(scratch)) return false;
    out = scratch;
    return true;
}

bool JsonReader::skipString() {
    for (const char* q = p_ + 1; q < end_; ++q) {
        if (*q == '"') {
            p_ = q + 1;
            return true;
        }
        if (*q == '\\' || static_cast<unsigned char>(*q) < 0x20 || static_cast<unsigned char>(*q) >= 0x80) {
            std::string scratch;
            return readString(scratch);
        }
    }
    return fail("a string is not closed");
}

bool JsonReader::readString(std::string& out) {
    out.clear();
    ++p_;  // the opening quote
    // Marks the first byte not yet copied: plain text is appended in whole stretches, at an escape
    // or at the closing quote.
    const char* run = p_;
    while (p_ < end_) {
        char ch = *p_;
        if (ch == '"') {
            out.append(run, p_);
            ++p_;
            return true;
        }
        if (static_cast<unsigned char>(ch) < 0x20) return fail("a control character inside a string");
        if (static_cast<unsigned char>(ch) >= 0x80) {
            std::size_t n = utf8Length(p_, end_);
            if (n == 0) return fail("a string that is not UTF-8");
            p_ += n;
            continue;
        }
        if (ch != '\\') {
            ++p_;
            continue;
        }
        out.append(run, p_);
        if (++p_ == end_) return fail("a string is not closed");
        switch (*p_++) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto hex4 = [&](std::uint32_t& v) {
                if (end_ - p_ < 4) return false;
                v = 0;
                for (int i = 0; i < 4; ++i) {
                    int d = hexDigit(*p_++);
                    if (d < 0) return false;
                    v = v * 16 + static_cast<std::uint32_t>(d);
                }
                return true;
            };
            std::uint32_t c = 0;
            if (!hex4(c)) return fail("a bad \\u escape");
            if (c >= 0xd800 && c < 0xdc00) {
                std::uint32_t low = 0;
                if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("a lone surrogate in a \\u escape");
                p_ += 2;
                if (!hex4(low) || low < 0xdc00 || low >= 0xe000) return fail("a lone surrogate in a \\u escape");
                // For the pair d83d, de00 this is 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            } else if (c >= 0xdc00 && c < 0xe000) {
                return fail("a lone surrogate in a \\u escape");
            }
            appendUtf8(out, c);
            break;
        }
        default: return fail("a bad escape in a string");
        }
        run = p_;
    }
    return fail("a string is not closed");
}

// Decimal numbers as JSON writes them. Mantissas of up to 19 digits with a
// power of ten up to 22 convert exactly (one correctly rounded multiply or
// divide); longer ones lose only digits far below what a manifest uses.
bool JsonReader::readNumber(double& out) {
    // 12.50 becomes mantissa 1250 and exponent -2, hence 1250 / 100. The sign is held apart, so -0
    // keeps it.
    bool negative = false;
    if (*p_ == '-') {
        negative = true;
        ++p_;
    }
    auto digit = [&] { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; };
    if (!digit()) return fail("a bad number");
    std::uint64_t mantissa = 0;
    int exponent = 0, digits = 0;
    auto take = [&](bool fraction) {
        int d = *p_++ - '0';
        // Nineteen digits fit in 64 bits. Later ones are dropped, and one before the point raises
        // the exponent instead, to keep the size. Leading zeros are not counted.
        if (digits < 19) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
            if (mantissa != 0) ++digits;
            if (fraction) --exponent;
        } else if (!fraction) {
            ++exponent;
        }
    };
    // A leading zero stands alone: in 01 the 1 is left behind, and nextEntry() or finished()
    // refuses it.
    if (*p_ == '0') {
        ++p_;
    } else {
        while (digit()) take(false);
    }
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (!digit()) return fail("a bad number");
        while (digit()) take(true);
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        bool minus = false;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) minus = *p_++ == '-';
        if (!digit()) return fail("a bad number");
        int e = 0;
        while (digit()) {
            // The value stops growing at five digits, so a long exponent cannot overflow the int,
            // while its digits are still consumed.
            if (e < 10000) e = e * 10 + (*p_ - '0');
            ++p_;
        }
        exponent += minus ? -e : e;
    }
    double v = static_cast<double>(mantissa);
    while (exponent > 22) {
        v *= 1e22;
        exponent -= 22;
    }
    while (exponent < -22) {
        v /= 1e22;
        exponent += 22;
    }
    // The loops have brought the exponent within the table, -22 to 22. Dividing by 10 instead of
    // multiplying by 0.1 keeps to powers a double holds exactly.
    v = exponent >= 0 ? v * powersOfTen[exponent] : v / powersOfTen[-exponent];
    out = negative ? -v : v;
    return true;
}

bool JsonReader::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        return fail("not a JSON value");
    p_ += word.size();
    return true;
}

double JsonReader::number(double fallback) {
    if (peek() != Kind::number) {
        skip();
        return fallback;
    }
    double v = 0;
    return readNumber(v) ? v : fallback;
}

std::string JsonReader::text(std::string_view fallback) {
    std::string out;
    if (peek() != Kind::string) {
        skip();
        return std::string(fallback);
    }
    return readString(out) ? out : std::string(fallback);
}

bool JsonReader::flag(bool fallback) {
    if (peek() != Kind::boolean) {
        skip();
        return fallback;
    }
    if (*p_ == 't') return literal("true") ? true : fallback;
    return literal("false") ? false : fallback;
}

// Skipped text is held to the same syntax as text that is read, so an error inside it stops the
// reader too.
void JsonReader::skip() {
    double d = 0;
    switch (peek()) {
    case Kind::object: object([&](std::string_view) { skip(); }); break;
    case Kind::array: array([&] { skip(); }); break;
    case Kind::string: skipString(); break;
    case Kind::number: readNumber(d); break;
    case Kind::boolean: literal(*p_ == 't' ? "true" : "false"); break;
    case Kind::null: literal("null"); break;
    case Kind::end: fail("the text ends where a value should be"); break;
    case Kind::invalid: fail("not a JSON value"); break;
    }
}

bool JsonReader::finished() {
    if (!ok_) return false;
    space();
    return p_ == end_ || fail("more text after the value");
}

}  // namespace beltsim
