#include "windowing/ScreenPlaces.h"

#include <algorithm>
#include <tuple>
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

namespace {

// The runs of the title bar's width under none of `frames`, as their widths.
std::vector<int> UncoveredRuns(const QRect& titleBar, const std::vector<QRect>& frames) {
    std::vector<std::pair<int, int>> covered;
    for (const QRect& frame : frames)
        if (frame.intersects(titleBar)) {
            const QRect shared = frame.intersected(titleBar);
            covered.emplace_back(shared.left(), shared.right());
        }
    std::sort(covered.begin(), covered.end());
    std::vector<int> runs;
    int from = titleBar.left();
    for (const auto& [left, right] : covered) {
        if (left > from)
            runs.push_back(left - from);
        from = std::max(from, right + 1);
    }
    if (titleBar.right() + 1 > from)
        runs.push_back(titleBar.right() + 1 - from);
    return runs;
}

} // namespace

bool TitleBarFree(const QRect& titleBar, const std::vector<QRect>& frames) {
    if (titleBar.isEmpty())
        return false;
    const int needed = std::min(DraggableTitleWidth, titleBar.width());
    const std::vector<int> runs = UncoveredRuns(titleBar, frames);
    return std::any_of(runs.begin(), runs.end(), [needed](int run) { return run >= needed; });
}

int TitleBarShowing(const QRect& titleBar, const std::vector<QRect>& frames) {
    if (titleBar.isEmpty())
        return 0;
    int showing = 0;
    for (const int run : UncoveredRuns(titleBar, frames))
        showing += run;
    return showing;
}

bool ClearAmong(const QRect& frame, const QRect& titleBar, const OtherWindows& others) {
    for (const QRect& other : others.frames)
        if (titleBar.intersects(other))
            return false;
    for (const QRect& other : others.titleBars)
        if (frame.intersects(other))
            return false;
    return true;
}

std::optional<QPoint> ClearPlaceAmong(const QRect& frame, int titleBarHeight,
                                      const std::vector<QRect>& areas, const OtherWindows& others,
                                      const std::function<bool(const QRect&)>& allowed) {
    constexpr int step = 16;
    const QPoint corner = frame.topLeft();
    const auto steps = [](int from, int to, int own) {
        std::vector<int> at;
        for (int each = from; each < to; each += step)
            at.push_back(each);
        at.push_back(to);
        if (own > from && own < to)
            at.push_back(own);
        return at;
    };
    std::optional<QPoint> nearestClear;
    long long nearestClearDistance = 0;
    // Where none is clear: the most of its own title bar showing, then the least of the
    // others' covered, then the nearest.
    std::optional<QPoint> best;
    std::tuple<int, int, long long> bestScore;
    for (const QRect& area : areas) {
        if (frame.width() > area.width() || frame.height() > area.height())
            continue;
        const std::vector<int> lefts =
            steps(area.left(), area.right() + 1 - frame.width(), corner.x());
        const std::vector<int> tops =
            steps(area.top(), area.bottom() + 1 - frame.height(), corner.y());
        for (const int top : tops)
            for (const int left : lefts) {
                const QRect place(QPoint(left, top), frame.size());
                const QRect titleBar(place.topLeft(),
                                     QSize(place.width(), std::max(titleBarHeight, 1)));
                const long long dx = left - corner.x(), dy = top - corner.y();
                const long long distance = dx * dx + dy * dy;
                const bool clear = ClearAmong(place, titleBar, others);
                if (nearestClear && (!clear || distance >= nearestClearDistance))
                    continue;
                if (allowed && !allowed(place))
                    continue;
                if (clear) {
                    nearestClear = place.topLeft();
                    nearestClearDistance = distance;
                    continue;
                }
                int covered = 0;
                for (const QRect& other : others.titleBars)
                    if (other.intersects(place))
                        covered += other.width() - TitleBarShowing(other, {place});
                const std::tuple<int, int, long long> score(
                    -TitleBarShowing(titleBar, others.frames), covered, distance);
                if (!best || score < bestScore) {
                    best = place.topLeft();
                    bestScore = score;
                }
            }
    }
    return nearestClear ? nearestClear : best;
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
