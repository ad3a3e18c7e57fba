#include "canvas/TTLine.h"

#include <algorithm>
#include <cmath>

bool TTLine::HitTest(double x, double y, double tolerance) const {
    return SegmentWithin(x, y, X1, Y1, X2, Y2, tolerance);
}

void TTLine::UpdateBounds() {
    BoundsOfCorners(X1, Y1, X2, Y2);
}

bool TTLine::IsFinite() const {
    return std::isfinite(X1) && std::isfinite(Y1) && std::isfinite(X2) && std::isfinite(Y2);
}
