#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace beltsim {

// The length of the well-formed UTF-8 sequence at p (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when there is none.
std::size_t utf8Length(const char* p, const char* end);

// A small pull reader of JSON text, for the library manifest and the
// settings: values are read straight into the caller's structures, with no
// document tree in between, which keeps reading the manifest fast and the
// WebAssembly module small.
//
// Each read consumes one value. A value of another type than asked for is
// skipped and the fallback returned, so a wrong field type degrades to its
// default. A syntax error stops every further read; ok() then stays false.
class JsonReader {
public:
    enum class Kind { end, object, array, string, number, boolean, null, invalid };

    explicit JsonReader(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    // Containers nest at most this deep; deeper text stops the reader.
    static constexpr int maxDepth = 64;

    // The kind of the next value, without consuming it.
    Kind peek();

    // Reads an object, calling onMember(key) for each member; onMember must
    // consume the member's value (with a read or skip()). False when the next
    // value is not an object (it is skipped) or is malformed.
    template <typename F> bool object(F&& onMember) {
        if (!enter(Kind::object)) return false;
        std::string_view key;
        std::string scratch;  // a key with escapes, decoded
        while (nextMember(key, scratch)) onMember(key);
        return ok_;
    }

    // Reads an array, calling onElement() for each element, which must
    // consume it. False when the next value is not an array.
    template <typename F> bool array(F&& onElement) {
        if (!enter(Kind::array)) return false;
        while (nextEntry(']')) onElement();
        return ok_;
    }

    double number(double fallback);
    std::string text(std::string_view fallback = {});
    bool flag(bool fallback);
    void skip();

    // True while the text read so far is well formed.
    bool ok() const { return ok_; }
    // True when the whole text was one well-formed value.
    bool finished();
    // Where and why reading stopped: "line L, column C: what was wrong".
    // Empty while ok().
    std::string error() const;
    // True when reading stopped only because containers nest too deep.
    bool tooDeep() const { return tooDeep_; }

private:
    // Into an object or array, the next value; false (and skipped) when it is
    // another kind of value.
    bool enter(Kind container);
    // Past the comma before the container's next entry; false at its end.
    bool nextEntry(char close);
    bool nextMember(std::string_view& key, std::string& scratch);
    bool readString(std::string& out);
    // The string's text as it stands in the input when it has no escapes,
    // else decoded into scratch; skipping is readString without the copy.
    bool readStringView(std::string_view& out, std::string& scratch);
    bool skipString();
    bool readNumber(double& out);
    bool literal(std::string_view word);
    void space();
    bool fail(const char* why);

    const char* begin_;
    const char* p_;
    const char* end_;
    bool ok_ = true;
    bool tooDeep_ = false;
    const char* failedAt_ = nullptr;
    const char* why_ = "";
    bool first_ = true;  // no member or element read yet in the innermost container
    int depth_ = 0;
};

}  // namespace beltsim
