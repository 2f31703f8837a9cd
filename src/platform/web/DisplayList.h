#pragma once

#include "platform/Clip.h"

#include <cstdint>
#include <vector>

namespace beltsim {

// The visible display tree flattened in paint order, for the page to draw.
// One record per clip that has a drawing: its symbol (position in the
// manifest), current frame, stage matrix, alpha and colour transform. A clip
// paints its own shapes below its children.
class DisplayList {
public:
    static constexpr int fieldsPerEntry = 15;
    enum Field { symbol, frame, a, b, c, d, tx, ty, alpha, redMul, greenMul, blueMul, redOff, greenOff, blueOff };

    void build(const Clip* root);
    // Reduced motion changes the drawing only: a playing clip is drawn at the
    // frame where it comes to rest (its next stop frame, the frame before its
    // next label, or, wrapping, the stop it returns to; without any, its last
    // frame), and its timeline children at their poses there. The clips
    // themselves advance and run their actions as ever.
    void setReducedMotion(bool on) { reducedMotion_ = on; }
    bool reducedMotion() const { return reducedMotion_; }
    static int restFrame(const Clip& clip);
    const double* data() const { return data_.data(); }
    int count() const { return static_cast<int>(data_.size() / fieldsPerEntry); }
    // The clip entry i was drawn for, valid until the tree changes.
    const Clip* clip(int i) const { return clips_[static_cast<std::size_t>(i)]; }
    // Changes whenever what would be drawn changes.
    double hash() const { return static_cast<double>(hash_ >> 11); }

private:
    void walk(const Clip& clip, const Matrix& parent, double alpha, const ColorTransform& colour);
    void paint(const Clip& clip, const Matrix& m, double alpha, const ColorTransform& colour);
    std::vector<double> data_;
    std::vector<const Clip*> clips_;
    bool reducedMotion_ = false;
    std::uint64_t hash_ = 0;
};

}  // namespace beltsim
