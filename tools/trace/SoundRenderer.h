#pragma once

#include "platform/EventLoop.h"
#include "platform/Sound.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace beltsim {

class HeadlessApp;
class Library;

// Records every cue a headless run starts and stops, on the virtual clock,
// and renders them into a 16-bit stereo WAV file as they would be heard:
// each cue's file (the library's or a pack's) from its start instant (first
// sample at round(startMs * rate / 1000)), repeated as its repeat count says,
// cut at its stop with a 5 ms fade, mixed at unit volume and passed through
// a peak limiter so that nothing clips.
//
// It stands in front of the headless sound backend, which it forwards to, so
// the run and its trace are the same with or without it.
//
// What is heard is each file's decoded length. With uniform durations (the
// runner's --uniform-duration) the trace's end instants differ from those
// lengths; a cue is then also cut (with the fade) at its end instant, so that
// a cue never sounds past the end the trace shows. The render stops at the
// scenario's end: whatever still sounds then is cut there.
class SoundRenderer : public SoundBackend {
public:
    static constexpr int minRate = 8000;
    static constexpr int maxRate = 192000;
    static constexpr double fadeMs = 5;
    // Peak limiter: the output never passes the ceiling; after a peak the
    // gain comes back with this time constant.
    static constexpr float ceiling = 0.98f;
    static constexpr double releaseMs = 50;

    // Installs itself as the app's sound backend, in front of the headless one.
    explicit SoundRenderer(HeadlessApp& app);
    ~SoundRenderer() override;

    void start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) override;
    void stop(std::uint32_t handleId) override;
    void allStopped() override;

    // The length of the source's own samples in each cue's file (file ->
    // ms), read from a library before any uniform duration applies: an MP3
    // decodes to more (the codec's delay and padding), which is cut off as
    // the web app does.
    static std::map<std::string, double> lengthsOf(const Library& library);
    void setLengths(std::map<std::string, double> lengths) { fileLengths_ = std::move(lengths); }
    // Cut each cue at its trace end instant as well (uniform durations).
    void setCutAtEnd(bool cut) { cutAtEnd_ = cut; }

    // One cue as recorded: where its samples come from and when it sounds.
    struct Play {
        std::string file;   // the cue's file as the library names it
        std::string cue;
        double atMs = 0;     // virtual time of its start
        double offsetMs = 0; // how far into the cue it starts
        int times = 1;       // repetitions
        double endMs = 0;    // its end instant on the trace's clock
        double stopMs = -1;  // its stop instant, < 0 when never stopped
    };
    const std::vector<Play>& plays() const { return plays_; }

    // False (with error) when rate is outside [minRate, maxRate].
    static bool validRate(int rate, std::string& error);
    // Renders [0, untilMs) at rate into interleaved stereo 16-bit samples,
    // handing each block to sink. Files that cannot be read are silent and
    // named in warnings. False (with error) for a bad rate or length.
    using BlockSink = bool (*)(void* context, const std::int16_t* frames, std::size_t count);
    bool render(int rate, double untilMs, BlockSink sink, void* context, std::vector<std::string>& warnings,
                std::string& error);
    // Renders [0, untilMs) into a WAV file at path.
    bool writeWav(const std::string& path, int rate, double untilMs, std::vector<std::string>& warnings,
                  std::string& error);

private:
    struct Source {
        std::vector<float> left, right;  // at the render's rate
        bool usable = false;
    };
    const Source& source(const std::string& file, int rate, std::vector<std::string>& warnings);
    std::string resolve(const std::string& file) const;

    HeadlessApp& app_;
    SoundBackend& next_;
    const EventLoop& loop_;
    bool cutAtEnd_ = false;
    std::vector<Play> plays_;
    std::map<std::uint32_t, std::size_t> open_;  // handle -> its play
    std::map<std::string, Source> sources_;
    std::map<std::string, double> fileLengths_;  // file -> ms
    int sourceRate_ = 0;
};

}  // namespace beltsim
