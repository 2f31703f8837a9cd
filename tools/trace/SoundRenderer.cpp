/*
 * Turns the cues of a headless run into sound in two phases. During the run, start and stop log
 * plays with virtual-clock times and pass the calls on to the backend behind. Afterwards writeWav
 * opens the output and hands render a sink; render fetches each play's samples through source,
 * which decodes, trims and resamples a file once and caches it for that rate. Plays become spans
 * of output frames, which are mixed block by block, limited and converted to 16 bits. The log is
 * complete only once the run has ended, so rendering comes last, and the app must outlive the
 * renderer.
 */
#include "SoundRenderer.h"

#include "platform/Library.h"
#include "platform/headless/HeadlessBackend.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace beltsim {

namespace {

// Infinity stands for no cut, so std::min against a real instant picks the real one without a
// special case.
constexpr double never = std::numeric_limits<double>::infinity();

// Rounds to the nearest frame: 5 ms at 48000 Hz is frame 240, and 0.01 ms (0.48 of a frame) is
// frame 0.
std::int64_t sampleAt(double ms, int rate) { return std::llround(ms * rate / 1000.0); }

// Reads a whole file as float frames, at most two channels (a mono file
// plays on both sides, as Web Audio up-mixes it).
bool decode(const std::string& path, std::vector<float>& left, std::vector<float>& right, int& rate,
            std::string& reason) {
    // libsndfile expects the format field to be zero when opening for reading; it fills in the
    // rest itself.
    SF_INFO info{};
    SNDFILE* snd = sf_open(path.c_str(), SFM_READ, &info);
    if (!snd) {
        // With no handle to ask, a null argument fetches the error of the failed open.
        reason = sf_strerror(nullptr);
        return false;
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        sf_close(snd);
        reason = "no usable sample rate or channels";
        return false;
    }
    const int channels = info.channels;
    std::vector<float> block(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        // Counts are in frames, not floats: a frame holds one float per channel, hence the block
        // size of 4096 times the channel count.
        sf_count_t n = sf_readf_float(snd, block.data(), 4096);
        if (n <= 0) break;
        for (sf_count_t i = 0; i < n; ++i) {
            left.push_back(block[i * channels]);
            // Mono repeats channel 0 on the right. With more than two channels, the first two are
            // taken and the others dropped.
            right.push_back(block[i * channels + (channels > 1 ? 1 : 0)]);
        }
    }
    sf_close(snd);
    rate = info.samplerate;
    return true;
}

// Samples an MP3 decoder puts before the source's first one: the encoder's
// delay from LAME's Info tag (576 without one) plus the decoder's 529. The
// web app trims the same amount, so both renders line up.
std::int64_t mp3LeadSamples(const std::string& path) {
    // Only the first 4096 bytes are searched; a file that cannot be opened gives a lead of 0, so
    // nothing is cut from its start.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::vector<unsigned char> b(4096);
    b.resize(std::fread(b.data(), 1, b.size(), f));
    std::fclose(f);
    for (std::size_t i = 0; i + 200 < b.size(); ++i) {
        if (b[i] != 'L' || b[i + 1] != 'A' || b[i + 2] != 'M' || b[i + 3] != 'E') continue;
        // The text "LAME" counts as the tag only if "Xing" or "Info" stands in the 120 bytes
        // before it; near the start of the file the window shrinks to what there is.
        std::string before(b.begin() + static_cast<std::ptrdiff_t>(i >= 120 ? i - 120 : 0), b.begin() + static_cast<std::ptrdiff_t>(i));
        if (before.find("Xing") == std::string::npos && before.find("Info") == std::string::npos) continue;
        // The delay is a 12-bit number: all of byte 21 after the tag's start and the high half of
        // byte 22. Bytes 0x24 0x00 give 0x240 = 576, so the lead is 576 + 529 = 1105.
        return ((b[i + 21] << 4) | (b[i + 22] >> 4)) + 529;
    }
    return 576 + 529;
}

// Keeps the part of a decoded cue that is the source's own samples, given
// its length: decoders keep the codec's delay at the start and its padding
// at the end. A file as long as its length (a pack's) is kept whole.
void trimToSource(std::vector<float>& left, std::vector<float>& right, int rate, double durationMs,
                  const std::string& path) {
    // Counted at the file's own rate, so this must run before resampling; the codec delay is a
    // count of samples at that rate too.
    const std::int64_t length = std::llround(durationMs / 1000.0 * rate);
    const std::int64_t excess = static_cast<std::int64_t>(left.size()) - length;
    // An unknown length, or an excess of up to 32 samples such as rounding leaves, means there is
    // nothing to trim.
    if (length <= 0 || excess <= 32) return;
    // Capping the lead at the excess leaves at least length samples, so the resize below only
    // shortens. For 1000 ms at 44100 Hz decoded to 46080 samples, the excess is 1980: 1105 go from
    // the front and the remaining 875 from the end.
    const std::int64_t lead = std::min(excess, mp3LeadSamples(path));
    for (auto* v : {&left, &right}) {
        v->erase(v->begin(), v->begin() + lead);
        v->resize(static_cast<std::size_t>(length));
    }
}

// Converts one channel in place. Left and right go through separately with equal input lengths. On
// failure samples keeps its old content, and the caller discards both channels.
bool resample(std::vector<float>& samples, int from, int to) {
    if (from == to || samples.empty()) return true;
    const double ratio = static_cast<double>(to) / from;
    // Room for the rounded length plus one frame; the vector is then cut to the number of frames
    // the converter reports.
    std::vector<float> out(static_cast<std::size_t>(std::llround(samples.size() * ratio)) + 1);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return false;
    out.resize(static_cast<std::size_t>(data.output_frames_gen));
    samples = std::move(out);
    return true;
}

}  // namespace

// Takes the headless backend as the next one before putting itself in front, so forwarded calls
// have somewhere to go.
SoundRenderer::SoundRenderer(HeadlessApp& app)
    : app_(app), next_(app.soundBackend()), loop_(app.app().loop()) {
    app_.app().sound().setBackend(this);
}

// Keyed by file, not by cue: where two sounds share a file, the later one's duration stands.
std::map<std::string, double> SoundRenderer::lengthsOf(const Library& library) {
    std::map<std::string, double> lengths;
    for (const SoundDef& s : library.sounds()) lengths[s.file] = s.durationMs;
    return lengths;
}

// Puts the headless backend back, so the app's sound does not keep a pointer to a destroyed
// object.
SoundRenderer::~SoundRenderer() { app_.app().sound().setBackend(&next_); }

void SoundRenderer::start(std::uint32_t handleId, const SoundDef& def, double startMs, int repeatCount) {
    Play play;
    play.file = def.file;
    play.cue = def.cue;
    play.atMs = loop_.now();
    play.offsetMs = std::max(0.0, startMs);
    play.times = std::max(1, repeatCount);
    // A 400 ms cue played 3 times from 100 ms ends 1100 ms after its start. An offset past the
    // last repetition gives an end equal to the start, not before it.
    play.endMs = play.atMs + std::max(0.0, def.durationMs * play.times - play.offsetMs);
    // Stores an index, since push_back may move the plays. A handle that is started again points
    // to its newest play.
    open_[handleId] = plays_.size();
    plays_.push_back(std::move(play));
    // Forwards the arguments as they came, not the clamped copies, so the backend behind sees the
    // same call as without the renderer.
    next_.start(handleId, def, startMs, repeatCount);
}

void SoundRenderer::stop(std::uint32_t handleId) {
    if (auto it = open_.find(handleId); it != open_.end()) {
        Play& play = plays_[it->second];
        // A stop at or after the expected end is not recorded as a cut, so a file that decodes
        // slightly longer than its stated duration keeps its tail.
        if (loop_.now() < play.endMs) play.stopMs = loop_.now();
        open_.erase(it);
    }
    next_.stop(handleId);
}

void SoundRenderer::allStopped() { next_.allStopped(); }

// A library's files are relative to its folder; a pack's are given whole.
std::string SoundRenderer::resolve(const std::string& file) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Joining an absolute path replaces the directory, so an absolute pack path is checked as it
    // is. The error_code overload reports a missing file as false instead of throwing.
    fs::path inLibrary = fs::path(app_.library().directory()) / file;
    if (fs::is_regular_file(inLibrary, ec)) return inLibrary.string();
    return file;
}

const SoundRenderer::Source& SoundRenderer::source(const std::string& file, int rate,
                                                   std::vector<std::string>& warnings) {
    // The entry is made before decoding, so a failure is cached as well: a cue played 50 times
    // from an unreadable file gives one warning. References stay valid as more files are added,
    // because map nodes do not move.
    auto [it, added] = sources_.try_emplace(file);
    Source& s = it->second;
    if (!added) return s;
    int fileRate = 0;
    std::string reason;
    const std::string path = resolve(file);
    if (!decode(path, s.left, s.right, fileRate, reason)) {
        warnings.push_back("cannot read " + path + " (" + reason + "): it is silent in the render");
        return s;
    }
    if (auto d = fileLengths_.find(file); d != fileLengths_.end()) trimToSource(s.left, s.right, fileRate, d->second, path);
    if (!resample(s.left, fileRate, rate) || !resample(s.right, fileRate, rate)) {
        warnings.push_back("cannot resample " + path + ": it is silent in the render");
        s.left.clear(), s.right.clear();
        return s;
    }
    s.usable = !s.left.empty() && s.left.size() == s.right.size();
    return s;
}

bool SoundRenderer::validRate(int rate, std::string& error) {
    if (rate >= minRate && rate <= maxRate) return true;
    error = "the render rate must be from " + std::to_string(minRate) + " to " + std::to_string(maxRate) + " Hz, not " +
            std::to_string(rate);
    return false;
}

bool SoundRenderer::render(int rate, double untilMs, BlockSink sink, void* context,
                           std::vector<std::string>& warnings, std::string& error) {
    if (!validRate(rate, error)) return false;
    // Cached samples belong to one rate, so a new rate empties the cache. This must precede
    // building the spans, which point into it.
    if (sourceRate_ != rate) sources_.clear(), sourceRate_ = rate;
    const std::int64_t total = std::max<std::int64_t>(0, sampleAt(untilMs, rate));
    // 240 frames at 48000 Hz. The fade is a divisor in the mix, so it is kept at 1 or more.
    const std::int64_t fade = std::max<std::int64_t>(1, sampleAt(fadeMs, rate));

    // Each play as sample spans: [first, end) sounds, from cut on it fades out.
    struct Span {
        const Source* source;
        std::int64_t first, end, cut, skip;
    };
    std::vector<Span> spans;
    for (const Play& p : plays_) {
        const Source& s = source(p.file, rate, warnings);
        if (!s.usable) continue;
        const std::int64_t length = static_cast<std::int64_t>(s.left.size());
        const std::int64_t first = sampleAt(p.atMs, rate);
        // An offset may skip whole repetitions. With 1000 samples, 3 times and a skip of 1500,
        // sound begins at sample 500 of the second repetition and 1500 frames remain. An offset
        // beyond the last repetition leaves an empty span, which is dropped.
        const std::int64_t skip = std::min(sampleAt(p.offsetMs, rate), length * p.times);
        double cutMs = p.stopMs >= 0 ? p.stopMs : never;
        if (cutAtEnd_) cutMs = std::min(cutMs, p.endMs);
        // Half the maximum leaves room to add the fade without overflow.
        const std::int64_t cut = cutMs == never ? std::numeric_limits<std::int64_t>::max() / 2 : sampleAt(cutMs, rate);
        const std::int64_t end = std::min(first + length * p.times - skip, cut + fade);
        if (end > first) spans.push_back({&s, first, end, cut, skip});
    }
    // Start order lets the block loop stop at the first span that begins after the block.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });

    const std::int64_t blockFrames = 8192;
    std::vector<float> mix(2 * blockFrames);
    std::vector<std::int16_t> out(2 * blockFrames);
    // The share of the gain reduction left after one frame. At 48000 Hz it is exp(-1/2400), so
    // after 2400 frames (50 ms) about 37% remains.
    const float release = static_cast<float>(std::exp(-1000.0 / (releaseMs * rate)));
    // Lives outside the block loop, so the limiter's recovery runs on across block borders.
    float gain = 1;
    std::size_t firstOpen = 0;  // spans before it ended before the block
    for (std::int64_t b0 = 0; b0 < total; b0 += blockFrames) {
        const std::int64_t b1 = std::min(total, b0 + blockFrames);
        std::fill(mix.begin(), mix.end(), 0.0f);
        while (firstOpen < spans.size() && spans[firstOpen].end <= b0 && spans[firstOpen].first <= b0) ++firstOpen;
        // Spans that have ended can still lie behind a long one that holds firstOpen back; for
        // them from is not below to, and nothing is mixed.
        for (std::size_t i = firstOpen; i < spans.size() && spans[i].first < b1; ++i) {
            const Span& sp = spans[i];
            const std::int64_t from = std::max(b0, sp.first), to = std::min(b1, sp.end);
            const std::int64_t length = static_cast<std::int64_t>(sp.source->left.size());
            for (std::int64_t n = from; n < to; ++n) {
                // The modulo wraps to the file's first sample at each repetition; length is above
                // 0 because unusable sources were left out.
                const std::size_t k = static_cast<std::size_t>((n - sp.first + sp.skip) % length);
                // The gain falls in a line from 1 at cut: with a 240-frame fade, frame cut + 120
                // is at 0.5.
                const float g = n < sp.cut ? 1.0f : 1.0f - static_cast<float>(n - sp.cut) / static_cast<float>(fade);
                mix[2 * (n - b0)] += sp.source->left[k] * g;
                mix[2 * (n - b0) + 1] += sp.source->right[k] * g;
            }
        }
        for (std::int64_t n = 0; n < b1 - b0; ++n) {
            float& l = mix[2 * n];
            float& r = mix[2 * n + 1];
            const float peak = std::max(std::fabs(l), std::fabs(r));
            // Recover first, then limit, so the ceiling holds for this very frame. A peak of 1.96
            // at gain 1 sets the gain to 0.5 at once. Both channels share the gain, which keeps
            // the stereo balance.
            gain = 1.0f - (1.0f - gain) * release;
            if (peak * gain > ceiling) gain = ceiling / peak;
            out[2 * n] = static_cast<std::int16_t>(std::lround(std::clamp(l * gain, -1.0f, 1.0f) * 32767.0f));
            out[2 * n + 1] = static_cast<std::int16_t>(std::lround(std::clamp(r * gain, -1.0f, 1.0f) * 32767.0f));
        }
        // The last block may be shorter than 8192 frames, so the count is passed along. With a
        // total of 0 the sink is not called and the render succeeds.
        if (!sink(context, out.data(), static_cast<std::size_t>(b1 - b0))) {
            error = "cannot write the rendered sound";
            return false;
        }
    }
    return true;
}

bool SoundRenderer::writeWav(const std::string& path, int rate, double untilMs, std::vector<std::string>& warnings,
                             std::string& error) {
    // Checked before the file is opened, so a bad rate does not create or empty the output; render
    // checks again for its direct callers.
    if (!validRate(rate, error)) return false;
    // A WAV file's sizes are 32-bit: 4 bytes a stereo frame after its header.
    const double frames = std::ceil(std::max(0.0, untilMs) * rate / 1000.0);
    // The sum is done in double, where a long scenario cannot overflow. 1024 bytes are set aside
    // for the header; at 48000 Hz the limit is about 6.2 hours.
    if (frames * 4 > 4294967295.0 - 1024) {
        error = "the scenario is too long for a WAV file at " + std::to_string(rate) + " Hz";
        return false;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* snd = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!snd) {
        error = "cannot write " + path + " (" + sf_strerror(nullptr) + ")";
        return false;
    }
    // Captures nothing, so it converts to the plain function pointer BlockSink; the open file
    // travels as context. A short write counts as failure.
    auto sink = [](void* context, const std::int16_t* data, std::size_t count) {
        return sf_writef_short(static_cast<SNDFILE*>(context), data, static_cast<sf_count_t>(count)) ==
               static_cast<sf_count_t>(count);
    };
    bool ok = render(rate, untilMs, sink, snd, warnings, error);
    // Closing comes first in the condition so that it also happens after a failed render, whose
    // own error is then kept.
    if (sf_close(snd) != 0 && ok) {
        error = "cannot finish " + path;
        ok = false;
    }
    if (!ok) error += " (" + path + ")";
    return ok;
}

}  // namespace beltsim
