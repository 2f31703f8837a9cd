/*
 * Turns one manifest text into a repeatable series of damaged ones. The constructor parses the
 * text once and lists a pointer to each of its values and the names of its symbols. next() then
 * damages either the raw text or a fresh copy of the parsed tree, so damage does not build up from
 * one call to the next. The choices come from the caller's state, which moves on as they are made:
 * adding or reordering a draw changes what a seed yields from there on.
 */
#include "LibraryMutator.h"

#include "GestureFuzzer.h"

namespace beltsim {

namespace {

using nlohmann::json;

// Numbers that drive time, memory or int conversions past their ends; "inf"
// stands for a literal too large for a double (written as 1e999).
constexpr const char* extremes[] = {"0", "-1", "0.5", "240", "241", "100000", "100001", "1e9", "-1e9", "2147483648",
                                    "1e15", "1e300", "-1e300", "inf", "600000", "600001"};
constexpr const char* strangeFiles[] = {"", "/dev/zero", "../manifest.json", "sounds", "sounds/none.mp3", "manifest.json",
                                        "settings.json", "sounds/\x1b[2J.mp3"};
// A plain string holds the number's place in the tree. dump() writes it with its quotes, and
// next() swaps text and quotes together for the bare literal, so the manifest gets a number there
// and not a string.
constexpr const char* hugeValue = "@huge@";
constexpr std::string_view hugeMarker = "\"@huge@\"";

// Gives 0 to n - 1. With n of 0 the state stays as it is and the result is 0, so a caller that
// indexes with it has to know that its list is not empty.
std::uint64_t draw(std::uint64_t& state, std::uint64_t n) { return n ? splitmix64(state) % n : 0; }

// Depth first, a container before its contents. The root's empty pointer comes first, so the list
// is never empty and a step can hit the whole document too.
void collect(const json& v, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    out.push_back(at);
    if (v.is_object())
        for (auto it = v.begin(); it != v.end(); ++it) collect(*it, at / it.key(), out);
    else if (v.is_array())
        for (std::size_t i = 0; i < v.size(); ++i) collect(v[i], at / i, out);
}

// Parsing keeps the kind of number: "240" becomes an integer, "1e9" a floating-point value.
json number(const char* text) {
    return std::string(text) == "inf" ? json(hugeValue) : json::parse(text);
}

}  // namespace

LibraryMutator::LibraryMutator(const std::string& manifestText) : text_(manifestText) {
    // Parsing without exceptions: text that is not JSON comes back discarded and is replaced by an
    // empty object, so mutateTree still has a root to pick.
    tree_ = json::parse(manifestText, nullptr, false);
    if (tree_.is_discarded()) tree_ = json::object();
    collect(tree_, json::json_pointer(), values_);
    if (tree_.contains("symbols") && tree_["symbols"].is_array())
        for (const json& s : tree_["symbols"])
            if (s.is_object() && s.value("name", json()).is_string()) symbolNames_.push_back(s["name"]);
}

// One call in four damages bytes; the others take one to three steps on the tree, each seeing what
// the step before it left.
std::string LibraryMutator::next(std::uint64_t& state, std::string& what) {
    what.clear();
    if (draw(state, 4) == 0) return mutateBytes(text_, state, what);
    json m = tree_;
    for (std::uint64_t k = 1 + draw(state, 3); k-- > 0;) mutateTree(m, state, what);
    std::string text = m.dump();
    // The stand-in for a number no double holds.
    for (std::size_t at; (at = text.find(hugeMarker)) != std::string::npos;) text.replace(at, hugeMarker.size(), "1e999");
    return text;
}

std::string LibraryMutator::mutateBytes(std::string text, std::uint64_t& state, std::string& what) {
    if (text.empty()) return text;
    std::size_t at = draw(state, text.size());
    // 1 to 64 bytes. erase() and substr() clip a span that runs past the end, so near the end
    // fewer bytes may be touched than the note says.
    std::size_t span = 1 + draw(state, 64);
    switch (draw(state, 5)) {
    case 0:
        // One flipped bit always changes the byte: '1' (0x31) with bit 3 flipped is '9' (0x39),
        // which still parses.
        text[at] = static_cast<char>(text[at] ^ (1 << draw(state, 8)));
        what = "byte " + std::to_string(at) + " flipped";
        break;
    case 1:
        text.resize(at);
        what = "cut at byte " + std::to_string(at);
        break;
    case 2:
        text.erase(at, span);
        what = std::to_string(span) + " bytes gone at " + std::to_string(at);
        break;
    case 3:
        text.insert(at, text.substr(at, span));
        what = std::to_string(span) + " bytes repeated at " + std::to_string(at);
        break;
    default:
        text.insert(at, 1, static_cast<char>(draw(state, 32)));
        what = "a control byte put in at " + std::to_string(at);
        break;
    }
    return text;
}

void LibraryMutator::mutateTree(json& m, std::uint64_t& state, std::string& what) {
    if (!what.empty()) what += "; ";
    const json::json_pointer at = values_[draw(state, values_.size())];
    // An earlier step may have removed or retyped what the pointer led to, and m[at] would then
    // add a member or throw.
    if (!m.contains(at)) {
        what += "nothing at " + at.to_string();
        return;
    }
    json& v = m[at];
    json* symbols = m.contains("symbols") && m["symbols"].is_array() ? &m["symbols"] : nullptr;
    json* sounds = m.contains("sounds") && m["sounds"].is_array() ? &m["sounds"] : nullptr;
    switch (draw(state, 10)) {
    case 0: {
        const char* n = extremes[draw(state, std::size(extremes))];
        v = number(n);
        what += at.to_string() + " = " + n;
        break;
    }
    case 1: {
        static const json others[] = {json(), json(true), json("text"), json(7), json::array(), json::object(),
                                      json::array({1, 2}), json::object({{"name", 5}})};
        v = others[draw(state, std::size(others))];
        what += at.to_string() + " given another type";
        break;
    }
    case 2:
        if (!at.empty()) {
            // The root has no parent, so it stays. In an array the later elements move down: with
            // /symbols/3 gone, /symbols/4 leads to what was at 5.
            json& parent = m[at.parent_pointer()];
            if (parent.is_object()) parent.erase(at.back());
            else if (parent.is_array()) parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
        }
        what += at.to_string() + " removed";
        break;
    case 3:
        // A symbol places another (or itself) that may already place it.
        if (symbols && !symbols->empty() && !symbolNames_.empty()) {
            json& s = (*symbols)[draw(state, symbols->size())];
            // On an object without children, [] adds a null member, and push_back later turns null
            // into an array, so such a symbol can take a child too.
            if (!s.is_object() || !(s["children"].is_array() || s["children"].is_null())) break;
            std::string target = symbolNames_[draw(state, symbolNames_.size())];
            if (draw(state, 2)) target = s.value("name", target);
            s["children"].push_back({{"name", "loop"}, {"symbol", target}});
            what += "a symbol places " + target;
        }
        break;
    case 4:
        // One symbol's children repeated many times over.
        if (symbols && !symbols->empty()) {
            json& s = (*symbols)[draw(state, symbols->size())];
            if (!s.is_object() || !s.contains("children") || !s["children"].is_array()) break;
            // A copy, because the list grows while its elements are read. With 5 children and
            // times at 3 it ends at 5 + 3 * 5 = 20.
            json kids = s["children"];
            std::uint64_t times = 1 + draw(state, 200);
            for (std::uint64_t t = 0; t < times; ++t)
                for (const json& c : kids) s["children"].push_back(c);
            what += "children repeated " + std::to_string(times) + " times";
        }
        break;
    case 5:
        if (sounds && !sounds->empty()) {
            json& s = (*sounds)[draw(state, sounds->size())];
            if (s.is_object()) s["file"] = strangeFiles[draw(state, std::size(strangeFiles))];
            what += "a sound's file changed";
        }
        break;
    case 6: {
        json deep = v;
        std::uint64_t levels = 50 + draw(state, 30);
        // array() is spelled out because braces around a single value may be taken as a copy of it
        // rather than an array.
        for (std::uint64_t i = 0; i < levels; ++i) deep = json::array({deep});
        v = deep;
        what += at.to_string() + " nested " + std::to_string(levels) + " deep";
        break;
    }
    case 7:
        if (v.is_string()) {
            std::string s = v;
            // size() + 1 lets the byte go after the last character too, and gives an empty string
            // one valid place.
            s.insert(draw(state, s.size() + 1), 1, static_cast<char>(draw(state, 32)));
            v = s;
        }
        what += at.to_string() + " given a control byte";
        break;
    case 8:
        if (symbols && !symbols->empty()) symbols->push_back((*symbols)[draw(state, symbols->size())]);
        if (sounds && !sounds->empty()) sounds->push_back((*sounds)[draw(state, sounds->size())]);
        what += "an entry defined twice";
        break;
    default:
        // A chain of symbols each placing the next twice.
        if (symbols) {
            // Expanded, the chain doubles at each link: 10 symbols make 2^10 - 1 = 1023 clips, 49
            // make over 500 million million, from a manifest that stays small.
            std::uint64_t length = 10 + draw(state, 40);
            for (std::uint64_t i = 0; i < length; ++i) {
                json kids = json::array();
                if (i + 1 < length)
                    for (const char* n : {"a", "b"}) kids.push_back({{"name", n}, {"symbol", "Chain" + std::to_string(i + 1)}});
                symbols->push_back({{"name", "Chain" + std::to_string(i)}, {"children", kids}});
            }
            // Element 0 exists even if the list began empty, since at least ten were just added.
            // In that case it is Chain0 itself, which then places itself.
            json& first = (*symbols)[0];
            if (first.is_object() && (first["children"].is_array() || first["children"].is_null()))
                first["children"].push_back({{"name", "chain"}, {"symbol", "Chain0"}});
            what += "a doubling chain of " + std::to_string(length);
        }
        break;
    }
}

}  // namespace beltsim
