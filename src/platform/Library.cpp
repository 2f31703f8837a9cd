#include "platform/Library.h"

#include "platform/Behaviours.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace beltsim {

using nlohmann::json;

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

double num(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<double>() : fallback;
}

int integer(const json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    // Frame numbers beyond any timeline are clamped: converting them to int
    // as they stand is undefined.
    double v = it->get<double>();
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

std::string text(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

bool flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return (it != j.end() && it->is_boolean()) ? it->get<bool>() : fallback;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

std::unique_ptr<Library> Library::load(const std::string& dir, std::vector<std::string>& errors) {
    std::string manifest, settings;
    if (!readFile(dir + "/manifest.json", manifest)) {
        errors.push_back("library " + dir + ": cannot read manifest.json");
        return nullptr;
    }
    if (!readFile(dir + "/settings.json", settings)) settings = "{}";
    auto lib = parse(manifest, settings, errors);
    if (lib) lib->directory_ = dir;
    return lib;
}

std::unique_ptr<Library> Library::parse(std::string_view manifestJson, std::string_view settingsJson,
                                        std::vector<std::string>& errors) {
    json j = json::parse(manifestJson.begin(), manifestJson.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back("manifest.json is not valid JSON");
        return nullptr;
    }
    auto lib = std::make_unique<Library>();
    lib->frameRate_ = num(j, "frameRate", 30);
    if (auto st = j.find("stage"); st != j.end() && st->is_object()) {
        lib->stageWidth_ = num(*st, "width", 1280);
        lib->stageHeight_ = num(*st, "height", 720);
    }
    lib->rootSymbol_ = text(j, "root", "SimulatorRoot");

    auto syms = j.find("symbols");
    if (syms == j.end() || !syms->is_array()) {
        errors.push_back("manifest.json has no symbols array");
        return nullptr;
    }
    for (const json& s : *syms) {
        if (!s.is_object() || text(s, "name").empty()) {
            errors.push_back("manifest.json: a symbol without a name");
            continue;
        }
        SymbolDef def;
        def.name = text(s, "name");
        def.className = text(s, "class");
        def.frames = std::max(1, integer(s, "frames", 1));
        if (auto labels = s.find("labels"); labels != s.end() && labels->is_object()) {
            for (auto it = labels->begin(); it != labels->end(); ++it) {
                if (it.value().is_number())
                    def.labels[it.key()] = static_cast<int>(std::clamp(it.value().get<double>(), -1e9, 1e9));
                else errors.push_back("symbol " + def.name + ": label " + it.key() + " has no frame number");
            }
        }
        if (auto stops = s.find("stops"); stops != s.end() && stops->is_array()) {
            for (const json& f : *stops)
                if (f.is_number()) def.stopFrames.push_back(static_cast<int>(std::clamp(f.get<double>(), -1e9, 1e9)));
        }
        if (auto children = s.find("children"); children != s.end() && children->is_array()) {
            for (const json& c : *children) {
                if (!c.is_object()) continue;
                Placement p;
                p.name = text(c, "name");
                p.symbol = text(c, "symbol");
                p.from = integer(c, "from", 1);
                p.to = integer(c, "to", def.frames);
                p.visible = flag(c, "visible", true);
                if (auto keys = c.find("keys"); keys != c.end() && keys->is_array()) {
                    for (const json& k : *keys) {
                        if (!k.is_object()) continue;
                        p.keyframes.push_back({integer(k, "f", p.from), num(k, "x", 0), num(k, "y", 0), num(k, "sx", 1),
                                               num(k, "sy", 1), num(k, "r", 0), num(k, "a", 1)});
                    }
                } else {
                    p.keyframes.push_back({p.from, num(c, "x", 0), num(c, "y", 0), num(c, "sx", 1), num(c, "sy", 1),
                                           num(c, "r", 0), num(c, "a", 1)});
                }
                if (p.symbol.empty())
                    errors.push_back("symbol " + def.name + ": child " + p.name + " names no symbol");
                else
                    def.placements.push_back(std::move(p));
            }
        }
        if (auto shapes = s.find("shapes"); shapes != s.end() && shapes->is_array()) {
            for (const json& d : *shapes) {
                if (!d.is_object()) continue;
                Shape sh;
                sh.kind = text(d, "kind", "rect");
                sh.from = integer(d, "from", 1);
                sh.to = integer(d, "to", def.frames);
                sh.x = num(d, "x", 0);
                sh.y = num(d, "y", 0);
                sh.w = num(d, "w", 0);
                sh.h = num(d, "h", 0);
                sh.radius = num(d, "radius", 0);
                sh.fill = text(d, "fill");
                sh.stroke = text(d, "stroke");
                sh.strokeWidth = num(d, "strokeWidth", 0);
                sh.text = text(d, "text");
                sh.fontSize = num(d, "size", 16);
                sh.align = text(d, "align", "center");
                sh.hit = flag(d, "hit", true);
                if (auto pts = d.find("points"); pts != d.end() && pts->is_array()) {
                    for (const json& pt : *pts)
                        if (pt.is_array() && pt.size() == 2 && pt[0].is_number() && pt[1].is_number())
                            sh.points.push_back({pt[0].get<double>(), pt[1].get<double>()});
                }
                def.shapes.push_back(std::move(sh));
            }
        }
        if (lib->symbolIndex_.count(def.name)) {
            errors.push_back("symbol " + def.name + " is defined twice");
            continue;
        }
        def.index = lib->symbols_.size();
        lib->symbolIndex_[def.name] = def.index;
        lib->symbols_.push_back(std::move(def));
    }

    if (auto sounds = j.find("sounds"); sounds != j.end() && sounds->is_array()) {
        for (const json& s : *sounds) {
            if (!s.is_object() || text(s, "name").empty()) continue;
            SoundDef def;
            def.name = text(s, "name");
            constexpr std::string_view suffix = "Class";
            def.cue = def.name.ends_with(suffix) && def.name.size() > suffix.size()
                          ? def.name.substr(0, def.name.size() - suffix.size())
                          : def.name;
            def.file = text(s, "file");
            def.durationMs = num(s, "durationMs", 0);
            if (def.durationMs <= 0) {
                errors.push_back("sound " + def.name + " has no duration");
                def.durationMs = 1;
            }
            def.index = lib->sounds_.size();
            lib->soundIndex_[def.name] = def.index;
            lib->sounds_.push_back(std::move(def));
        }
    }

    json settings = json::parse(settingsJson.begin(), settingsJson.end(), nullptr, false);
    if (settings.is_discarded() || !settings.is_object()) {
        errors.push_back("settings.json is not valid JSON");
    } else {
        lib->settings_.bannerUnitId = text(settings, "bannerUnitId");
        lib->settings_.probeUrl = text(settings, "probeUrl");
    }
    return lib;
}

const SymbolDef* Library::symbol(std::string_view name) const {
    auto it = symbolIndex_.find(name);
    return it == symbolIndex_.end() ? nullptr : &symbols_[it->second];
}

const SoundDef* Library::sound(std::string_view exportName) const {
    auto it = soundIndex_.find(exportName);
    return it == soundIndex_.end() ? nullptr : &sounds_[it->second];
}

void Library::setUniformDuration(double ms) {
    for (auto& s : sounds_) s.durationMs = ms;
}

bool Library::forgetSound(std::string_view exportName) {
    auto it = soundIndex_.find(exportName);
    if (it == soundIndex_.end()) return false;
    soundIndex_.erase(it);
    return true;
}

bool Library::replaceSound(std::string_view cue, std::string file, double durationMs) {
    auto it = soundIndex_.find(std::string(cue) + "Class");
    if (it == soundIndex_.end()) return false;
    sounds_[it->second].file = std::move(file);
    sounds_[it->second].durationMs = durationMs;
    return true;
}

std::vector<std::string> Library::validate() const {
    std::vector<std::string> problems;
    if (!symbol(rootSymbol_)) problems.push_back("the root symbol " + rootSymbol_ + " is missing");
    for (const SymbolDef& s : symbols_) {
        for (const auto& [label, frame] : s.labels)
            if (frame < 1 || frame > s.frames)
                problems.push_back("symbol " + s.name + ": label " + label + " is outside its frames");
        for (const Placement& p : s.placements) {
            if (!symbol(p.symbol))
                problems.push_back("symbol " + s.name + ": child " + (p.name.empty() ? "<unnamed>" : p.name) +
                                   " uses the missing symbol " + p.symbol);
            if (p.from < 1 || p.to > s.frames || p.from > p.to)
                problems.push_back("symbol " + s.name + ": child " + p.name + " spans frames outside the timeline");
        }
        if (s.className.empty()) continue;
        // A class the code lacks is noted when the clip is created (App::missingNames).
        const BehaviourInfo* info = Behaviours::instance().find(s.className);
        if (!info) continue;
        for (const std::string& label : info->labels)
            if (!s.labels.count(label)) problems.push_back("symbol " + s.name + ": missing label " + label);
        for (const std::string& path : info->children) {
            const SymbolDef* at = &s;
            std::size_t pos = 0;
            bool found = true;
            while (found) {
                std::size_t slash = path.find('/', pos);
                std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
                const Placement* hit = nullptr;
                for (const Placement& p : at->placements)
                    if (p.name == part) hit = &p;
                if (!hit || !(at = symbol(hit->symbol))) found = false;
                if (slash == std::string::npos) break;
                pos = slash + 1;
            }
            if (!found) problems.push_back("symbol " + s.name + ": missing child " + path);
        }
    }
    return problems;
}

}  // namespace beltsim
