/*
 * Turns sound, log, banner and playhead events into one-line text bodies and passes each to line,
 * which a subclass supplies.
 */
#include "platform/TraceFormat.h"

namespace beltsim {

void TraceFormat::soundStarted(const std::string& cue, int repeatCount) {
    line("start " + cue + " loops=" + std::to_string(repeatCount));
}
void TraceFormat::soundStopped(const std::string& cue) { line("stop " + cue); }
void TraceFormat::soundEnded(const std::string& cue) { line("end " + cue); }
void TraceFormat::logLine(const std::string& text) { line("log " + text); }
// The corner is fixed text because BannerCorner has a single value; another value would need its
// own text here.
void TraceFormat::bannerShown(int width, int height, BannerCorner) {
    line("banner " + std::to_string(width) + "x" + std::to_string(height) + " topRight");
}
void TraceFormat::playheadMoved(const Clip& clip, std::string_view target, bool play) {
    if (frames_) line("goto " + App::pathOf(clip) + " " + std::string(target) + (play ? " play" : " stop"));
}

}  // namespace beltsim
