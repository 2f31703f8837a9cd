#pragma once

#include "platform/Geometry.h"
#include "platform/LibraryCheck.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beltsim {

// One keyed pose of a timeline child; poses between keys are interpolated.
struct Keyframe {
    int frame = 1;
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

// A child placed on a span of frames of its parent's timeline.
struct Placement {
    std::string name;    // instance name, may be empty
    std::string symbol;  // library symbol to instantiate
    int from = 1, to = 1;
    std::vector<Keyframe> keyframes;  // at least one
    bool visible = true;
    bool spans(int frame) const { return frame >= from && frame <= to; }
};

// One element of a drawing, shown on a span of frames. The library keeps
// what taps and bounds need; colours and text are drawn by the page alone.
struct Shape {
    std::string kind;  // "rect", "roundrect", "ellipse", "text", "polygon"
    int from = 1, to = 1;
    double x = 0, y = 0, w = 0, h = 0;
    std::vector<Point> points;
    bool hit = true;  // part of the tap area
    bool spans(int frame) const { return frame >= from && frame <= to; }
    Rect bounds() const;
};

struct SymbolDef {
    std::string name;
    std::string className;  // behaviour class, empty for plain art
    int frames = 1;
    std::map<std::string, int, std::less<>> labels;
    std::vector<Placement> placements;  // in depth order, bottom first
    std::vector<Shape> shapes;
    std::vector<int> stopFrames;        // art-only frame actions: stop there
    std::size_t index = 0;              // position in the manifest
};

struct SoundDef {
    std::string name;  // export name, cue name + "Class"
    std::string cue;   // the export name without "Class"
    std::string file;  // relative to the library directory
    double durationMs = 0;
    std::string caption;  // what a caption shows while it plays: the words, or "[a described effect]"
    std::string role;     // what the cue is for ("transformation", "finish", ...): the page's effects follow it
    std::size_t index = 0;
};

struct Settings {
    std::string bannerUnitId;
    std::string probeUrl;
};

// The asset library: clip symbols and sounds by name, loaded from a JSON
// manifest. Loading never throws; problems are collected as messages that
// name the symbol, child or label at fault.
class Library {
public:
    static std::unique_ptr<Library> load(const std::string& dir, std::vector<std::string>& errors);
    static std::unique_ptr<Library> parse(std::string_view manifestJson, std::string_view settingsJson,
                                          std::vector<std::string>& errors);

    const SymbolDef* symbol(std::string_view name) const;
    const SoundDef* sound(std::string_view exportName) const;
    const std::vector<SymbolDef>& symbols() const { return symbols_; }
    const std::vector<SoundDef>& sounds() const { return sounds_; }
    double frameRate() const { return frameRate_; }
    double stageWidth() const { return stageWidth_; }
    double stageHeight() const { return stageHeight_; }
    const std::string& rootSymbol() const { return rootSymbol_; }
    const Settings& settings() const { return settings_; }
    const std::string& directory() const { return directory_; }

    // Checks references inside the library and what the registered behaviours
    // address (children and labels). Returns one message per problem.
    std::vector<std::string> validate() const;

    void setSettings(Settings settings) { settings_ = std::move(settings); }
    // Every sound lasts this long instead of its measured duration.
    void setUniformDuration(double ms);
    // From now on the library answers as if it lacked this export: how the
    // fault tests take a cue away. False when it had no such export.
    bool forgetSound(std::string_view exportName);
    // Plays another file for a cue (a sound pack's), with that file's
    // duration. False when the library has no such cue.
    bool replaceSound(std::string_view cue, std::string file, double durationMs);

private:
    std::vector<SymbolDef> symbols_;
    std::vector<SoundDef> sounds_;
    std::map<std::string, std::size_t, std::less<>> symbolIndex_;
    std::map<std::string, std::size_t, std::less<>> soundIndex_;
    double frameRate_ = 30;
    double stageWidth_ = 1280, stageHeight_ = 720;
    std::string rootSymbol_ = "SimulatorRoot";
    Settings settings_;
    std::string directory_;
    bool haveSounds_ = false;
};


}  // namespace beltsim
