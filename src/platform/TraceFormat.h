#pragma once

#include "platform/App.h"
#include "platform/Sound.h"

#include <string>
#include <string_view>

namespace beltsim {

// The timeline line format shared by the scenario runner and the web trace:
// "start CUE loops=N", "stop CUE", "end CUE", "log TEXT", "banner WxH CORNER"
// and, when asked for, "goto PATH TARGET stop|play". A subclass writes each
// body with its time in front.
class TraceFormat : public SoundObserver, public AppObserver {
public:
    void setFrames(bool frames) { frames_ = frames; }
    void soundStarted(const std::string& cue, int repeatCount) override;
    void soundStopped(const std::string& cue) override;
    void soundEnded(const std::string& cue) override;
    void logLine(const std::string& text) override;
    void bannerShown(int width, int height, BannerCorner corner) override;
    void playheadMoved(const Clip& clip, std::string_view target, bool play) override;
    virtual void line(const std::string& body) = 0;

private:
    bool frames_ = false;
};

}  // namespace beltsim
