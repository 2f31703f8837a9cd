#include "platform/Geometry.h"

#include <algorithm>
#include <numbers>

namespace beltsim {

Rect Rect::united(const Rect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    double x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    double x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Matrix Matrix::compose(double x, double y, double scaleX, double scaleY, double rotationDeg) {
    // Most clips are not turned, and every frame and hit test composes every
    // clip's matrix: no sine and cosine for them (the same values, signed
    // zeros included, as the general case gives).
    if (rotationDeg == 0) return {scaleX, 0.0 * scaleX, -0.0 * scaleY, scaleY, x, y};
    double r = rotationDeg * std::numbers::pi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

Matrix Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

Matrix Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::apply(const Rect& r) const {
    Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.x + r.w, r.y}), apply(Point{r.x, r.y + r.h}),
                  apply(Point{r.x + r.w, r.y + r.h})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace beltsim
