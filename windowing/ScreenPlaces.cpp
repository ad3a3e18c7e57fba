#include "windowing/ScreenPlaces.h"

#include <algorithm>
#include <utility>

bool TitleBarWithinReach(const QRect& titleBar, const std::vector<QRect>& screens) {
    if (titleBar.isEmpty())
        return false;
    const int needed = std::min(DraggableTitleWidth, titleBar.width());
    for (const QRect& screen : screens) {
        const QRect onScreen = titleBar.intersected(screen);
        if (onScreen.height() == titleBar.height() && onScreen.width() >= needed)
            return true;
    }
    return false;
}

bool TitleBarFree(const QRect& titleBar, const std::vector<QRect>& frames) {
    if (titleBar.isEmpty())
        return false;
    std::vector<std::pair<int, int>> covered;
    for (const QRect& frame : frames)
        if (frame.intersects(titleBar)) {
            const QRect shared = frame.intersected(titleBar);
            covered.emplace_back(shared.left(), shared.right());
        }
    std::sort(covered.begin(), covered.end());
    const int needed = std::min(DraggableTitleWidth, titleBar.width());
    int from = titleBar.left();
    for (const auto& [left, right] : covered) {
        if (left - from >= needed)
            return true;
        from = std::max(from, right + 1);
    }
    return titleBar.right() + 1 - from >= needed;
}

QPoint WhollyInside(const QRect& frame, const QRect& area) {
    if (area.isEmpty())
        return frame.topLeft();
    // std::max first: a frame larger than the area has its left or top edge on the area's.
    return QPoint(std::max(std::min(frame.left(), area.right() + 1 - frame.width()), area.left()),
                  std::max(std::min(frame.top(), area.bottom() + 1 - frame.height()), area.top()));
}

namespace {

// The squared distance between two rectangles that do not meet; 0 when they do.
long long SquaredGap(const QRect& one, const QRect& other) {
    const long long dx =
        std::max({0, one.left() - other.right() - 1, other.left() - one.right() - 1});
    const long long dy =
        std::max({0, one.top() - other.bottom() - 1, other.top() - one.bottom() - 1});
    return dx * dx + dy * dy;
}

long long Area(const QRect& rect) {
    return rect.isEmpty() ? 0 : (long long)rect.width() * rect.height();
}

} // namespace

QRect NearestArea(const QRect& frame, const std::vector<QRect>& areas) {
    QRect nearest;
    long long mostShared = 0;
    long long leastGap = -1;
    for (const QRect& area : areas) {
        const long long shared = Area(frame.intersected(area));
        const long long gap = SquaredGap(frame, area);
        if (shared > mostShared ||
            (mostShared == 0 && shared == 0 && (leastGap < 0 || gap < leastGap))) {
            nearest = area;
            mostShared = shared;
            leastGap = gap;
        }
    }
    return nearest;
}

std::optional<QPoint> BackWithinReach(const QRect& frame, const QRect& titleBar,
                                      const std::vector<QRect>& areas) {
    if (areas.empty() || TitleBarWithinReach(titleBar, areas))
        return std::nullopt;
    return WhollyInside(frame, NearestArea(frame, areas));
}

QRect FreeAreaOfScreen(const QRect& geometry, const std::optional<QRect>& workArea,
                       const QRect& fallback) {
    const QRect free = workArea ? geometry.intersected(*workArea) : QRect();
    return free.isEmpty() ? fallback : free;
}
