#include "platform/web/DisplayList.h"

#include "platform/Library.h"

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
    out.redOffset = child.redOffset * parent.redMultiplier + parent.redOffset;
    out.greenOffset = child.greenOffset * parent.greenMultiplier + parent.greenOffset;
    out.blueOffset = child.blueOffset * parent.blueMultiplier + parent.blueOffset;
    out.alphaOffset = child.alphaOffset * parent.alphaMultiplier + parent.alphaOffset;
    return out;
}

}  // namespace

void DisplayList::build(const Clip* root) {
    data_.clear();
    if (root) walk(*root, Matrix{}, 1.0, ColorTransform{});
    std::uint64_t h = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    for (std::size_t i = 0, n = data_.size() * sizeof(double); i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    hash_ = h ^ data_.size();
}

void DisplayList::walk(const Clip& clip, const Matrix& parent, double alpha, const ColorTransform& colour) {
    if (!clip.visible() || clip.alpha() <= 0) return;
    Matrix m = parent * clip.localMatrix();
    ColorTransform ct = concat(colour, clip.colorTransform());
    double a = alpha * clip.alpha();
    const SymbolDef* def = clip.symbol();
    if (def && !def->shapes.empty()) {
        bool drawn = false;
        for (const Shape& s : def->shapes) drawn = drawn || s.spans(clip.currentFrame());
        if (drawn) {
            double entry[fieldsPerEntry] = {static_cast<double>(def->index),
                                            static_cast<double>(clip.currentFrame()),
                                            m.a, m.b, m.c, m.d, m.tx, m.ty,
                                            a * ct.alphaMultiplier,
                                            ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier,
                                            ct.redOffset, ct.greenOffset, ct.blueOffset};
            data_.insert(data_.end(), entry, entry + fieldsPerEntry);
        }
    }
    for (const auto& child : clip.children()) walk(*child, m, a, ct);
}

}  // namespace beltsim
