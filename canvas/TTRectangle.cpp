#include "canvas/TTRectangle.h"

#include <algorithm>
#include <cmath>

bool TTRectangle::HitTest(double x, double y, double tolerance) const {
    return BoundsWithin(*this, x, y, tolerance);
}

void TTRectangle::UpdateBounds() {
    BoundsOfCorners(X1, Y1, X2, Y2);
}

void TTRectangle::Rotate(double, double, double) {
    UpdateBounds();
}

bool TTRectangle::IsFinite() const {
    return std::isfinite(X1) && std::isfinite(Y1) && std::isfinite(X2) && std::isfinite(Y2) &&
           std::isfinite(ExtraValue) && std::isfinite(CornerRadius);
}
