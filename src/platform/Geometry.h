/*
 * Plain value types for 2D geometry and colour, whose defaults are the origin, an empty rectangle,
 * the identity transform and an unchanged colour.
 */
#pragma once

#include <cmath>

namespace beltsim {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    // All four edges count as inside, so a point on the border of two touching rectangles lies in
    // both.
    bool contains(Point p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Point centre() const { return {x + w / 2, y + h / 2}; }
    Rect united(const Rect& o) const;
};

// 2D affine transform: [a c tx; b d ty].
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg);
    Matrix operator*(const Matrix& inner) const;  // this applied after inner
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A matrix with determinant 0 gives all zeros, which maps finite points to the origin.
    Matrix inverted() const;
    Rect apply(const Rect& r) const;
};

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;
    bool operator==(const ColorTransform&) const = default;
};

}  // namespace beltsim
