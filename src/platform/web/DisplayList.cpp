/*
 * Flattens a clip tree into rows of doubles for drawing, parents ahead of their children. build
 * starts at the root, and walk and paint then call each other down the tree, passing on the
 * accumulated matrix, alpha and colour transform. With reduced motion on, paint swaps a clip's
 * live frame for its rest frame and poses its timeline children from keyframes instead of their
 * live state. The clips are only read, and each build replaces the previous rows and hash.
 */
#include "platform/web/DisplayList.h"

#include "platform/Library.h"

#include <algorithm>
#include <cstring>

namespace beltsim {

namespace {

// The child's colour transform seen through its parent's.
ColorTransform concat(const ColorTransform& parent, const ColorTransform& child) {
    ColorTransform out;
    out.redMultiplier = child.redMultiplier * parent.redMultiplier;
    out.greenMultiplier = child.greenMultiplier * parent.greenMultiplier;
    out.blueMultiplier = child.blueMultiplier * parent.blueMultiplier;
    out.alphaMultiplier = child.alphaMultiplier * parent.alphaMultiplier;
    // The parent acts on the child's result, so it scales the child's offset too: child offset 20
    // under a parent with multiplier 0.5 and offset 10 gives 20.
    out.redOffset = child.redOffset * parent.redMultiplier + parent.redOffset;
    out.greenOffset = child.greenOffset * parent.greenMultiplier + parent.greenOffset;
    out.blueOffset = child.blueOffset * parent.blueMultiplier + parent.blueOffset;
    out.alphaOffset = child.alphaOffset * parent.alphaMultiplier + parent.alphaOffset;
    return out;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// A placement's pose at a frame, interpolated as the timeline does it.
Matrix poseAt(const Placement& p, int frame, double& alpha) {
    // Needs at least one keyframe, in ascending frame order; paint checks for an empty list first.
    const Keyframe* lo = &p.keyframes.front();
    const Keyframe* hi = lo;
    for (const auto& k : p.keyframes) {
        if (k.frame <= frame) lo = &k;
        hi = &k;
        if (k.frame >= frame) break;
    }
    // With keyframes at 1 and 11, frame 6 gives t = 0.5. On a keyframe, or outside the range, lo
    // and hi coincide, and t = 0 avoids dividing by zero.
    double t = hi->frame == lo->frame ? 0.0 : std::clamp(double(frame - lo->frame) / double(hi->frame - lo->frame), 0.0, 1.0);
    alpha = lerp(lo->alpha, hi->alpha, t);
    return Matrix::compose(lerp(lo->x, hi->x, t), lerp(lo->y, hi->y, t), lerp(lo->scaleX, hi->scaleX, t),
                           lerp(lo->scaleY, hi->scaleY, t), lerp(lo->rotation, hi->rotation, t));
}

}  // namespace

int DisplayList::restFrame(const Clip& clip) {
    const SymbolDef* def = clip.symbol();
    int frame = clip.currentFrame();
    int total = clip.totalFrames();
    if (!def || !clip.isPlaying() || total <= 1) return frame;
    int rest = total;
    for (int stop : def->stopFrames)
        if (stop >= frame && stop < rest) rest = stop;
    // With frame 5, a stop at 20 and a label at 12, rest becomes 11. A label on the current frame
    // is skipped, as it would give a frame already passed.
    for (const auto& [label, at] : def->labels)
        if (at > frame && at - 1 < rest) rest = at - 1;
    const auto& stops = def->stopFrames;
    if (rest == total && !stops.empty() && std::find(stops.begin(), stops.end(), total) == stops.end())
        rest = *std::min_element(stops.begin(), stops.end());  // it wraps and comes to rest at its first stop
    return rest;
}

void DisplayList::build(const Clip* root) {
    data_.clear();
    clips_.clear();
    if (root) walk(*root, Matrix{}, 1.0, ColorTransform{});
    std::uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    // Hashes the raw bytes, so any changed bit in a row counts, even 0.0 against -0.0.
    for (std::size_t i = 0, n = data_.size() * sizeof(double); i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    hash_ = h ^ data_.size();
}

void DisplayList::walk(const Clip& clip, const Matrix& parent, double alpha, const ColorTransform& colour) {
    // Skips the whole subtree, since children inherit the alpha.
    if (!clip.visible() || clip.alpha() <= 0) return;
    paint(clip, parent * clip.localMatrix(), alpha * clip.alpha(), colour);
}

void DisplayList::paint(const Clip& clip, const Matrix& m, double a, const ColorTransform& colour) {
    ColorTransform ct = concat(colour, clip.colorTransform());
    const SymbolDef* def = clip.symbol();
    int frame = reducedMotion_ ? restFrame(clip) : clip.currentFrame();
    if (def && !def->shapes.empty()) {
        bool drawn = false;
        for (const Shape& s : def->shapes) drawn = drawn || s.spans(frame);
        if (drawn) {
            // The order must match the Field enum. The colour transform's alpha is multiplied in
            // only here; children get it through ct, so putting it in a as well would count it
            // twice.
            double entry[fieldsPerEntry] = {static_cast<double>(def->index),
                                            static_cast<double>(frame),
                                            m.a, m.b, m.c, m.d, m.tx, m.ty,
                                            a * ct.alphaMultiplier,
                                            ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier,
                                            ct.redOffset, ct.greenOffset, ct.blueOffset};
            data_.insert(data_.end(), entry, entry + fieldsPerEntry);
            // Kept in step with data_, so that clip(i) matches row i.
            clips_.push_back(&clip);
        }
    }
    for (const auto& child : clip.children()) {
        int index = child->placementIndex();
        if (frame == clip.currentFrame() || !def || index < 0) {
            walk(*child, m, a, ct);
            continue;
        }
        // Drawn at rest, the parent shows its timeline children at their
        // poses of that frame; one that is gone by then is not drawn.
        const Placement& p = def->placements[static_cast<std::size_t>(index)];
        if (!p.spans(frame) || p.keyframes.empty() || !child->visible()) continue;
        double poseAlpha = 1;
        Matrix local = poseAt(p, frame, poseAlpha);
        // Calls paint directly because walk would apply the child's live matrix and alpha; hence
        // the visibility check above.
        if (poseAlpha > 0) paint(*child, m * local, a * poseAlpha, ct);
    }
}

}  // namespace beltsim
