/*
 * Builds a Library from a folder's manifest.json and settings.json and answers lookups by name.
 * load() reads both files, parse() streams the manifest into symbols_ and sounds_ with a
 * name-to-index map beside each, and load() then looks for the sound files. Defaults that depend
 * on a symbol's frame count are filled in once its object is fully read, because members may come
 * in any order. Problems are gathered as text, and a null result is kept for a manifest that
 * cannot be used. validate() is a separate pass over a built library.
 */
#include "platform/Library.h"

#include "platform/Behaviours.h"

#include "platform/JsonReader.h"
#include "platform/LibraryCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace beltsim {

// A polygon's box comes from its points: (2,3), (10,5) and (4,9) give x 2, y 3, width 8, height 6.
// Other kinds, and a polygon without points, use the stored rectangle.
Rect Shape::bounds() const {
    if (kind == "polygon" && !points.empty()) {
        double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (auto p : points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    return {x, y, w, h};
}

namespace {

// Reads a regular file of at most maxBytes. Anything else (a folder, a FIFO,
// a device, a link to one) is refused without reading, so a load never
// blocks or runs out of memory. Empty on success, else why not.
std::string readFile(const std::string& path, std::size_t maxBytes, std::string& out) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before its type could be checked.
    // The checks then use the open descriptor, so they concern the very file that is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // load() compares this exact wording, "is missing", to tell an absent settings file from an
    // unreadable one; change both together.
    if (fd < 0) return errno == ENOENT ? "is missing" : std::string("cannot be read (") + std::strerror(errno) + ")";
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) why = "is not a regular file";
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        why = "is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
    char buf[65536];
    // The size is checked again while reading, because the file may grow after fstat(). A read
    // broken off by a signal is tried again. When a later read fails, out keeps what was appended
    // before it.
    while (why.empty()) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = std::string("cannot be read (") + std::strerror(errno) + ")";
        else if (out.size() + static_cast<std::size_t>(n) > maxBytes)
            why = "is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB";
        else out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return why;
}

constexpr std::size_t maxManifestBytes = 64u * 1024 * 1024;
constexpr std::size_t maxSettingsBytes = 1u * 1024 * 1024;

// Frame numbers beyond any timeline are clamped: converting them to int as
// they stand is undefined.
int whole(double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); }

// A frame that is not a number becomes defaultFrame. readPlacement() passes unset, which parse()
// later replaces with the placement's first frame.
Keyframe readKeyframe(JsonReader& in, int defaultFrame) {
    Keyframe k{defaultFrame};
    in.object([&](std::string_view key) {
        if (key == "f") k.frame = whole(in.number(defaultFrame));
        else if (key == "x") k.x = in.number(0);
        else if (key == "y") k.y = in.number(0);
        else if (key == "sx") k.scaleX = in.number(1);
        else if (key == "sy") k.scaleY = in.number(1);
        else if (key == "r") k.rotation = in.number(0);
        else if (key == "a") k.alpha = in.number(1);
        else in.skip();
    });
    return k;
}

// A placement's own pose fields; used when it has no "keys".
void readPose(Keyframe& k, std::string_view key, JsonReader& in) {
    if (key == "x") k.x = in.number(0);
    else if (key == "y") k.y = in.number(0);
    else if (key == "sx") k.scaleX = in.number(1);
    else if (key == "sy") k.scaleY = in.number(1);
    else if (key == "r") k.rotation = in.number(0);
    else if (key == "a") k.alpha = in.number(1);
    else in.skip();
}

// Frame spans default to the whole timeline, which is known only once the
// symbol's "frames" is read; -1 marks "not given".
constexpr int unset = -1;

// Pose fields are collected beside the keyframes, as "keys" may come before or after them. A span
// end that is missing or not a number stays unset until parse() knows the symbol's frame count.
Placement readPlacement(JsonReader& in) {
    Placement p;
    p.from = p.to = unset;
    Keyframe pose;
    bool keyed = false;
    in.object([&](std::string_view key) {
        if (key == "name") p.name = in.text();
        else if (key == "symbol") p.symbol = in.text();
        else if (key == "from") p.from = whole(in.number(1));
        else if (key == "to") p.to = whole(in.number(unset));
        else if (key == "visible") p.visible = in.flag(true);
        else if (key == "keys") keyed = in.array([&] {
            // The kind is checked first so that an element that is no object adds no keyframe;
            // readKeyframe() would return a default one for it.
            if (in.peek() == JsonReader::Kind::object) p.keyframes.push_back(readKeyframe(in, unset));
            else in.skip();
        });
        else readPose(pose, key, in);
    });
    // keyed stays false when "keys" is absent or not an array; the pose then becomes the single
    // keyframe. An empty array counts as keyed and leaves the list empty.
    if (!keyed) p.keyframes.push_back(pose), p.keyframes.back().frame = unset;
    return p;
}

// Only what hit tests and bounds need: the drawing itself is the page's.
Shape readShape(JsonReader& in) {
    Shape sh;
    sh.from = sh.to = unset;
    sh.kind = "rect";
    in.object([&](std::string_view key) {
        if (key == "kind") sh.kind = in.text("rect");
        else if (key == "from") sh.from = whole(in.number(1));
        else if (key == "to") sh.to = whole(in.number(unset));
        else if (key == "x") sh.x = in.number(0);
        else if (key == "y") sh.y = in.number(0);
        else if (key == "w") sh.w = in.number(0);
        else if (key == "h") sh.h = in.number(0);
        else if (key == "hit") sh.hit = in.flag(true);
        else if (key == "points") in.array([&] {
            // A point is kept when it is exactly two numbers: [3,4] is taken, while [3], [3,4,5]
            // and [3,"4"] are dropped.
            Point pt;
            int n = 0;
            bool numbers = true;
            in.array([&] {
                // The kind must be looked at before the read, since number(0) also answers 0 for a
                // value that is no number.
                bool isNumber = in.peek() == JsonReader::Kind::number;
                double v = in.number(0);
                numbers = numbers && isNumber;
                if (n == 0) pt.x = v;
                else if (n == 1) pt.y = v;
                ++n;
            });
            if (n == 2 && numbers) sh.points.push_back(pt);
        });
        else in.skip();
    });
    return sh;
}

// The compact form of a symbol's shapes, which the web app reads (the
// library's core.json): eight numbers a shape (kind code, from, to, x, y,
// w, h, hit) in "geometry", and each polygon's points, flat, in "polygons",
// in the order of the polygons. It is a third the text of the full form.
constexpr std::string_view shapeKinds[] = {"rect", "roundrect", "ellipse", "text", "polygon"};
constexpr int geometryFields = 8;

// False when the numbers are not whole shapes.
bool readGeometry(JsonReader& in, std::vector<Shape>& out) {
    // f fills up over eight calls, then becomes one shape and n returns to 0, so the index stays
    // below eight. With 17 numbers, two shapes are stored and n ends at 1, which makes the result
    // false.
    double f[geometryFields];
    int n = 0;
    in.array([&] {
        f[n++] = in.number(0);
        if (n < geometryFields) return;
        n = 0;
        Shape sh;
        int kind = whole(f[0]);
        // A code outside 0 to 4 falls back to "rect". The numbers 4, 1, -1, 0, 0, 50, 20, 1 give a
        // polygon from frame 1 whose end, -1, equals unset and so becomes the symbol's last frame.
        // Its points come later from "polygons".
        sh.kind = kind >= 0 && kind < static_cast<int>(std::size(shapeKinds)) ? shapeKinds[kind] : "rect";
        sh.from = whole(f[1]);
        sh.to = whole(f[2]);
        sh.x = f[3];
        sh.y = f[4];
        sh.w = f[5];
        sh.h = f[6];
        sh.hit = f[7] != 0;
        out.push_back(std::move(sh));
    });
    return n == 0;
}

// Numbers pair up as they arrive: 10, 20, 30, 40 become (10,20) and (30,40). An odd last number is
// left out.
std::vector<Point> readFlatPoints(JsonReader& in) {
    std::vector<Point> points;
    double first = 0;
    bool half = false;
    in.array([&] {
        double v = in.number(0);
        if (half) points.push_back({first, v});
        else first = v;
        half = !half;
    });
    return points;
}

}  // namespace

// The manifest is required and its absence ends the load. The settings are optional: a missing
// file is passed over without a word, an unreadable one is reported, and both continue with an
// empty object. A missing sound file adds an error too, but the library is still returned.
std::unique_ptr<Library> Library::load(const std::string& dir, std::vector<std::string>& errors) {
    std::string manifest, settings;
    if (std::string why = readFile(dir + "/manifest.json", maxManifestBytes, manifest); !why.empty()) {
        errors.push_back(printable("library " + dir + ": cannot read manifest.json: it " + why));
        return nullptr;
    }
    std::string why = readFile(dir + "/settings.json", maxSettingsBytes, settings);
    if (why == "is missing") {
        settings = "{}";
    } else if (!why.empty()) {
        // settings may hold the part read before the failure, so it is replaced as a whole.
        errors.push_back(printable("library " + dir + ": settings.json " + why));
        settings = "{}";
    }
    auto lib = parse(manifest, settings, errors);
    if (!lib) return nullptr;
    lib->directory_ = dir;
    // Every sound file named must be there to be played.
    for (const SoundDef& s : lib->sounds_) {
        // A sound without a file name has nothing to look up; the path below would name the folder
        // itself.
        if (s.file.empty()) continue;
        struct stat st {};
        std::string path = dir + "/" + s.file;
        if (::stat(path.c_str(), &st) != 0)
            errors.push_back(printable("sound " + s.name + ": its file " + s.file + " is missing"));
        else if (!S_ISREG(st.st_mode))
            errors.push_back(printable("sound " + s.name + ": its file " + s.file + " is not a regular file"));
    }
    return lib;
}

// Returns null when the manifest nests too deep, is not one whole JSON object, has no symbols
// array or fails checkPlacements(). Bad settings add an error but do not stop the library from
// being returned.
std::unique_ptr<Library> Library::parse(std::string_view manifestJson, std::string_view settingsJson,
                                        std::vector<std::string>& errors) {
    auto lib = std::make_unique<Library>();
    std::vector<std::string> found;  // problems of the symbols, reported once the text is known to be JSON
    bool haveSymbols = false;
    JsonReader in(manifestJson);
    bool isObject = in.object([&](std::string_view key) {
        if (key == "frameRate") {
            if (in.peek() == JsonReader::Kind::number)
                lib->frameRate_ = checkedNumber(in.number(30), frameRateRange, "manifest.json", "", found);
            else
                in.skip(), found.push_back("manifest.json: frameRate is not a number");
        } else if (key == "stage") {
            in.object([&](std::string_view k) {
                if (k == "width") lib->stageWidth_ = in.number(1280);
                else if (k == "height") lib->stageHeight_ = in.number(720);
                else in.skip();
            });
        } else if (key == "root") {
            lib->rootSymbol_ = in.text("SimulatorRoot");
        } else if (key == "symbols") {
            haveSymbols = in.array([&] {
                if (in.peek() != JsonReader::Kind::object) {
                    in.skip();
                    found.push_back("manifest.json: a symbol without a name");
                    return;
                }
                // Everything about one symbol is gathered first and settled after its object ends,
                // because "frames" may come after the children and shapes that depend on it.
                SymbolDef def;
                std::vector<std::pair<std::string, bool>> labels;  // names of labels without a frame number
                std::vector<std::vector<Point>> polygons;  // of the compact form
                bool wholeShapes = true;
                // Kept as a double so that checkedNumber() sees the number as written, before it
                // is turned into an int.
                double framesGiven = 1;
                int notObjects = 0;  // children and shapes that are no object, so cannot be used
                in.object([&](std::string_view k) {
                    if (k == "name") def.name = in.text();
                    else if (k == "class") def.className = in.text();
                    else if (k == "frames") framesGiven = in.number(1);
                    else if (k == "labels") in.object([&](std::string_view label) {
                        // The label view outlasts skip(): it points into the text or into this
                        // object's own scratch, and a nested object has a scratch of its own.
                        if (in.peek() == JsonReader::Kind::number) def.labels[std::string(label)] = whole(in.number(1));
                        else in.skip(), labels.emplace_back(label, false);
                    });
                    else if (k == "stops") in.array([&] {
                        if (in.peek() == JsonReader::Kind::number) def.stopFrames.push_back(whole(in.number(1)));
                        else in.skip();
                    });
                    else if (k == "children") in.array([&] {
                        if (in.peek() == JsonReader::Kind::object) def.placements.push_back(readPlacement(in));
                        else in.skip(), ++notObjects;
                    });
                    else if (k == "shapes") in.array([&] {
                        if (in.peek() == JsonReader::Kind::object) def.shapes.push_back(readShape(in));
                        else in.skip(), ++notObjects;
                    });
                    else if (k == "geometry") wholeShapes = readGeometry(in, def.shapes);
                    else if (k == "polygons") in.array([&] { polygons.push_back(readFlatPoints(in)); });
                    else in.skip();
                });
                // Without a name the symbol could be neither indexed nor named in a message, so it
                // is dropped here, before the checks that quote def.name.
                if (def.name.empty()) {
                    found.push_back("manifest.json: a symbol without a name");
                    return;
                }
                def.frames = static_cast<int>(checkedNumber(framesGiven, framesRange, "symbol ", def.name, found));
                for (const auto& [label, _] : labels)
                    found.push_back("symbol " + def.name + ": label " + label + " has no frame number");
                if (!wholeShapes) found.push_back("symbol " + def.name + ": geometry is not whole shapes");
                if (notObjects) found.push_back("symbol " + def.name + ": a child or shape is not an object");
                // The compact form's polygons take their points in order.
                auto nextPolygon = polygons.begin();
                // With the kinds rect, polygon, polygon and two point lists, the second shape
                // takes the first list and the third shape the second. A polygon that already has
                // points takes none, and one left without a list keeps the empty one.
                for (Shape& sh : def.shapes)
                    if (sh.kind == "polygon" && sh.points.empty() && nextPolygon != polygons.end())
                        sh.points = std::move(*nextPolygon++);
                // Spans and keyframes not given default to the whole timeline and its start.
                std::vector<Placement> placed;
                placed.reserve(def.placements.size());
                for (Placement& p : def.placements) {
                    // The start must be settled before the keyframes, which copy it. In a symbol
                    // of 40 frames, a child with no span and no keys ends up on frames 1 to 40
                    // with its keyframe at 1.
                    if (p.from == unset) p.from = 1;
                    if (p.to == unset) p.to = def.frames;
                    for (Keyframe& kf : p.keyframes)
                        if (kf.frame == unset) kf.frame = p.from;
                    // A child without a symbol is reported and left out of placed, so the
                    // placements kept from here on all name one.
                    if (p.symbol.empty())
                        found.push_back("symbol " + def.name + ": child " + p.name + " names no symbol");
                    else
                        placed.push_back(std::move(p));
                }
                def.placements = std::move(placed);
                for (Shape& sh : def.shapes) {
                    if (sh.from == unset) sh.from = 1;
                    if (sh.to == unset) sh.to = def.frames;
                }
                // One lookup: a name already taken is a second definition.
                def.index = lib->symbols_.size();
                // The index was taken from the size just before, so it is right only if the push
                // follows a successful insert. For a name already taken neither the map nor the
                // vector changes, and the first definition stands.
                if (!lib->symbolIndex_.try_emplace(def.name, def.index).second) {
                    found.push_back("symbol " + def.name + " is defined twice");
                    return;
                }
                lib->symbols_.push_back(std::move(def));
            });
        } else if (key == "sounds") {
            // Every entry must give a cue its sound: one that cannot is
            // named, never dropped unseen.
            std::size_t entry = 0;
            // Set as soon as the key is met, even when its value is no list; that case gets its
            // own message below, while validate() reports a missing key.
            lib->haveSounds_ = true;
            bool list = in.array([&] {
                // Counted before any check, so the first entry is 1 and entries that are turned
                // down still keep their number in messages.
                ++entry;
                if (in.peek() != JsonReader::Kind::object) {
                    noteSoundEntry(entry, "is not an object", found);
                    return in.skip();
                }
                SoundDef def;
                bool named = false, filed = false;
                double duration = 0;
                in.object([&](std::string_view k) {
                    // The comma runs the two assignments in order: the kind has to be seen before
                    // text() consumes the value, because text() gives an empty string for a value
                    // of another kind.
                    if (k == "name") named = in.peek() == JsonReader::Kind::string, def.name = in.text();
                    else if (k == "file") filed = in.peek() == JsonReader::Kind::string, def.file = in.text();
                    else if (k == "durationMs") duration = in.number(0);
                    else if (k == "caption") def.caption = in.text();
                    else if (k == "role") def.role = in.text();
                    else in.skip();
                });
                // A false result drops the entry before it gets an index, so sounds_ has no gaps.
                if (!checkSound(def, entry, named, filed, duration, found)) return;
                // One lookup: a name already taken is a second definition.
                def.index = lib->sounds_.size();
                if (!lib->soundIndex_.try_emplace(def.name, def.index).second) {
                    found.push_back("sound " + def.name + " is defined twice");
                    return;
                }
                lib->sounds_.push_back(std::move(def));
            });
            // A syntax error inside the list also leads here, but then found is thrown away with
            // the whole manifest below.
            if (!list) found.push_back("manifest.json: sounds is not a list");
        } else {
            in.skip();
        }
    });
    // Called whatever isObject says, so that text after the value is noticed and error() has its
    // reason before the messages are built.
    bool complete = in.finished();
    // Tested first because text that nests too deep may still be valid JSON, and the next message
    // would say otherwise.
    if (in.tooDeep()) {
        errors.push_back("manifest.json: " + in.error());
        return nullptr;
    }
    if (!isObject || !complete) {
        errors.push_back(printable("manifest.json is not valid JSON: " +
                                   (in.ok() ? std::string("it is not an object") : in.error())));
        return nullptr;
    }
    for (std::string& f : found) errors.push_back(printable(f));
    if (!haveSymbols) {
        errors.push_back("manifest.json has no symbols array");
        return nullptr;
    }
    // Runs once all symbols are indexed, as a child may name a symbol that is defined later in the
    // list.
    if (!checkPlacements(lib->symbols_, lib->symbolIndex_, errors)) return nullptr;

    JsonReader settings(settingsJson);
    // Filled apart from the library, so settings that turn out malformed halfway leave settings_
    // as it was.
    Settings values;
    bool settingsObject = settings.object([&](std::string_view key) {
        if (key == "bannerUnitId") values.bannerUnitId = settings.text();
        else if (key == "probeUrl") values.probeUrl = settings.text();
        else settings.skip();
    });
    bool settingsWhole = settings.finished();
    if (!settingsObject || !settingsWhole)
        errors.push_back(printable("settings.json is not valid JSON: " +
                                   (settings.ok() ? std::string("it is not an object") : settings.error())));
    else lib->settings_ = std::move(values);
    return lib;
}

// The pointer leads into symbols_ and lasts only as long as that vector is not reallocated. An
// unknown name gives null.
const SymbolDef* Library::symbol(std::string_view name) const {
    auto it = symbolIndex_.find(name);
    return it == symbolIndex_.end() ? nullptr : &symbols_[it->second];
}

const SoundDef* Library::sound(std::string_view exportName) const {
    auto it = soundIndex_.find(exportName);
    return it == soundIndex_.end() ? nullptr : &sounds_[it->second];
}

// Sounds dropped by forgetSound() are changed as well, since they stay in sounds_.
void Library::setUniformDuration(double ms) {
    for (auto& s : sounds_) s.durationMs = ms;
}

// Only the name is removed. Erasing the entry from sounds_ would shift those behind it and make
// their stored indexes wrong: without entry 1, entry 2 would move to 1.
bool Library::forgetSound(std::string_view exportName) {
    auto it = soundIndex_.find(exportName);
    if (it == soundIndex_.end()) return false;
    soundIndex_.erase(it);
    return true;
}

// The cue "Bell" is looked up as "BellClass". Caption and role stay as they were, and a forgotten
// sound is not found, so the result is false.
bool Library::replaceSound(std::string_view cue, std::string file, double durationMs) {
    auto it = soundIndex_.find(std::string(cue) + "Class");
    if (it == soundIndex_.end()) return false;
    sounds_[it->second].file = std::move(file);
    sounds_[it->second].durationMs = durationMs;
    return true;
}

// Changes nothing and returns its findings as text, so a library that loaded can still have
// problems listed here. An empty list means that none of these checks found one.
std::vector<std::string> Library::validate() const {
    std::vector<std::string> problems;
    if (!symbol(rootSymbol_)) problems.push_back("the root symbol " + rootSymbol_ + " is missing");
    if (!haveSounds_) problems.push_back("manifest.json has no sounds array");
    for (const SymbolDef& s : symbols_) {
        // Frames count from 1 and the last one is included: with 10 frames, labels on 1 and 10
        // pass, and 0 and 11 are reported.
        for (const auto& [label, frame] : s.labels)
            if (frame < 1 || frame > s.frames)
                problems.push_back("symbol " + s.name + ": label " + label + " is outside its frames");
        for (const Placement& p : s.placements) {
            if (!symbol(p.symbol))
                problems.push_back("symbol " + s.name + ": child " + (p.name.empty() ? "<unnamed>" : p.name) +
                                   " uses the missing symbol " + p.symbol);
            // Both ends belong to the span, so from may equal to for a child that is there for a
            // single frame.
            if (p.from < 1 || p.to > s.frames || p.from > p.to)
                problems.push_back("symbol " + s.name + ": child " + p.name + " spans frames outside the timeline");
        }
        if (s.className.empty()) continue;
        // A class the code lacks is noted when the clip is created (App::missingNames).
        const BehaviourInfo* info = Behaviours::instance().find(s.className);
        if (!info) continue;
        // Here the behaviour's class says which labels it needs; the loop further up judged the
        // frames of those that are there.
        for (const std::string& label : info->labels)
            if (!s.labels.count(label)) problems.push_back("symbol " + s.name + ": missing label " + label);
        // A path goes down through the symbols: for "panel/button" the child panel is sought in
        // this symbol, then button in the symbol that panel uses. The last part must lead to an
        // existing symbol too.
        for (const std::string& path : info->children) {
            const SymbolDef* at = &s;
            std::size_t pos = 0;
            bool found = true;
            while (found) {
                std::size_t slash = path.find('/', pos);
                std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
                const Placement* hit = nullptr;
                // The search does not stop at a match, so of several children with the same name
                // the last one decides.
                for (const Placement& p : at->placements)
                    if (p.name == part) hit = &p;
                // at becomes null when the symbol is missing. Clearing found ends the loop before
                // at is used again.
                if (!hit || !(at = symbol(hit->symbol))) found = false;
                if (slash == std::string::npos) break;
                pos = slash + 1;
            }
            if (!found) problems.push_back("symbol " + s.name + ": missing child " + path);
        }
    }
    for (std::string& p : problems) p = printable(p);
    return problems;
}

}  // namespace beltsim
