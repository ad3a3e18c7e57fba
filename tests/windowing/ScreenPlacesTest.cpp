// Where a window may stand on the screens: the rules alone, without a window.
#include "windowing/ScreenPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A desk of two monitors side by side, the second one lower.
const QRect Primary(0, 0, 1920, 1080);
const QRect Second(1920, 0, 1280, 1024);

TEST(ScreenPlaces, ATitleBarCountsWhenEnoughOfItToDragItLiesOnAnyScreen) {
    const struct {
        const char* what;
        QRect titleBar;
        bool reachable;
    } cases[] = {
        {"on the primary screen", {100, 100, 400, 24}, true},
        {"on the second monitor", {2500, 600, 400, 24}, true},
        {"across both monitors", {1800, 300, 400, 24}, true},
        {"100 pixels left on the right edge of the desk", {3100, 100, 400, 24}, true},
        {"99 pixels left on the right edge", {3101, 100, 400, 24}, false},
        {"100 pixels left on the left edge", {-300, 100, 400, 24}, true},
        {"99 pixels left on the left edge", {-301, 100, 400, 24}, false},
        {"a narrow window wholly on the screen", {10, 10, 60, 24}, true},
        {"a narrow window partly past the edge", {-1, 10, 60, 24}, false},
        {"partly above the top edge", {100, -1, 400, 24}, false},
        {"below the second monitor's bottom, beside the primary", {2500, 1030, 400, 24}, false},
        {"below the bottom edge", {100, 1080, 400, 24}, false},
        {"no title bar at all", {100, 100, 0, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleBarWithinReach(c.titleBar, {Primary, Second}), c.reachable) << c.what;
    EXPECT_FALSE(TitleBarWithinReach({100, 100, 400, 24}, {})) << "no screen";
}

TEST(ScreenPlaces, ATitleBarIsFreeWithEnoughOfItUnderNoOtherWindow) {
    const QRect titleBar(100, 100, 400, 24);
    const struct {
        const char* what;
        std::vector<QRect> frames;
        bool free;
    } cases[] = {
        {"no other window", {}, true},
        {"a window beside it", {{500, 100, 300, 300}}, true},
        {"a window over all but its last 100 pixels", {{0, 0, 400, 400}}, true},
        {"a window over all but its last 99 pixels", {{0, 0, 401, 400}}, false},
        {"two windows leaving 100 pixels between them",
         {{0, 0, 200, 400}, {300, 110, 300, 100}},
         true},
        {"two windows leaving 99 pixels between them",
         {{0, 0, 200, 400}, {299, 110, 300, 100}},
         false},
        {"overlapping windows over all of it", {{0, 0, 300, 400}, {250, 90, 300, 50}}, false},
        {"a window whose bottom edge covers only its top row", {{0, 0, 1000, 101}}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleBarFree(titleBar, c.frames), c.free) << c.what;
    EXPECT_TRUE(TitleBarFree({100, 100, 60, 24}, {{170, 0, 100, 400}})) << "narrow, wholly free";
    EXPECT_FALSE(TitleBarFree({100, 100, 60, 24}, {{159, 0, 100, 400}})) << "narrow, partly under";
}

TEST(ScreenPlaces, TheTitleBarShowingIsWhatNoOtherWindowCovers) {
    const QRect titleBar(100, 100, 400, 24);
    const struct {
        const char* what;
        std::vector<QRect> frames;
        int showing;
    } cases[] = {
        {"no other window", {}, 400},
        {"a window beside it", {{500, 100, 300, 300}}, 400},
        {"a window over its left end", {{0, 0, 200, 400}}, 300},
        {"two windows over both ends", {{0, 0, 200, 400}, {450, 110, 300, 100}}, 250},
        {"two overlapping windows over its middle", {{200, 0, 100, 400}, {250, 90, 100, 50}}, 250},
        {"a window whose bottom edge covers only its top row", {{0, 0, 1000, 101}}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TitleBarShowing(titleBar, c.frames), c.showing) << c.what;
    EXPECT_EQ(TitleBarShowing({}, {}), 0) << "no title bar at all";
}

// A window of 400 x 300 with a title bar of 24 placed near `corner` among others.
TEST(ScreenPlaces, AWindowGoesToTheNearestPlaceWithAllOfItsTitleBarShowingElseTheMostOfIt) {
    const QRect area(0, 0, 1000, 800);
    const QRect elsewhere(2000, 0, 1000, 800);
    const QRect small(0, 0, 600, 500);
    const auto titleOf = [](const QRect& frame) {
        return QRect(frame.topLeft(), QSize(frame.width(), 24));
    };
    const auto among = [&](std::vector<QRect> frames) {
        OtherWindows others{frames, {}};
        for (const QRect& frame : frames)
            others.titleBars.push_back(titleOf(frame));
        return others;
    };
    const QRect controls(0, 0, 1000, 60);
    const struct {
        const char* what;
        QPoint corner;
        std::vector<QRect> areas;
        OtherWindows others;
        // What the place must not meet, as the main window's controls.
        std::vector<QRect> refused;
        std::optional<QPoint> place;
    } cases[] = {
        {"clear where it is: stays",
         {100, 100},
         {area},
         among({{0, 420, 100, 80}}),
         {},
         QPoint(100, 100)},
        {"on another's title bar: below that window, its own title bar under no frame",
         {100, 100},
         {area},
         among({{100, 100, 400, 300}}),
         {},
         QPoint(100, 400)},
        {"its title bar under another window: beside it",
         {50, 150},
         {area},
         among({{0, 0, 150, 400}}),
         {},
         QPoint(160, 150)},
        {"over the main window, off its title bar: stays",
         {100, 100},
         {area},
         OtherWindows{{}, {{0, 0, 1000, 24}}},
         {},
         QPoint(100, 100)},
        {"on the main window's controls: the nearest place clear of them",
         {0, 0},
         {area},
         among({}),
         {controls},
         QPoint(0, 64)},
        {"no clear place on its area: on the other one",
         {0, 0},
         {area, elsewhere},
         among({area}),
         {},
         QPoint(2000, 0)},
        {"no clear place anywhere: the most of its title bar showing, off the others' title bars",
         {0, 0},
         {small},
         among({{0, 0, 300, 500}}),
         {},
         QPoint(200, 32)},
        {"no place clear of the controls: none", {0, 0}, {area}, among({}), {area}, std::nullopt},
        {"larger than every area: none",
         {0, 0},
         {QRect(0, 0, 300, 200)},
         among({}),
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        const QRect frame(c.corner, QSize(400, 300));
        const auto allowed = [&c](const QRect& place) {
            return std::none_of(c.refused.begin(), c.refused.end(), [&place](const QRect& refused) {
                return place.intersects(refused);
            });
        };
        const std::optional<QPoint> place = ClearPlaceAmong(frame, 24, c.areas, c.others, allowed);
        EXPECT_EQ(place, c.place) << c.what << ": " << (place ? place->x() : -1) << ","
                                  << (place ? place->y() : -1);
    }
}

TEST(ScreenPlaces, AFrameIsBroughtWhollyOntoTheAreaWhenItFitsElseItsTitleBar) {
    const struct {
        const char* what;
        QRect frame;
        QRect area;
        QPoint corner;
    } cases[] = {
        {"already inside", {100, 100, 400, 300}, Primary, {100, 100}},
        {"past the bottom right corner", {1700, 900, 400, 300}, Primary, {1520, 780}},
        {"past the top left corner", {-50, -20, 400, 300}, Primary, {0, 0}},
        {"taller than the area: its top on the area's", {100, 500, 400, 1200}, Primary, {100, 0}},
        {"wider than the area: its left on the area's", {300, 100, 2000, 300}, Primary, {0, 100}},
        {"on the second monitor", {3000, 900, 400, 300}, Second, {2800, 724}},
        {"no area", {3000, 900, 400, 300}, QRect(), {3000, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhollyInside(c.frame, c.area), c.corner) << c.what;
}

TEST(ScreenPlaces, AWindowOutOfReachGoesWhollyOntoTheNearestScreenAndOneWithinReachStays) {
    const int title = 24;
    const struct {
        const char* what;
        QRect frame;
        std::vector<QRect> areas;
        std::optional<QPoint> corner;
    } cases[] = {
        {"on the primary screen: stays", {100, 100, 400, 300}, {Primary, Second}, std::nullopt},
        {"100 pixels of the title bar on the right edge: stays",
         {3100, 100, 400, 300},
         {Primary, Second},
         std::nullopt},
        {"on the second monitor, now unplugged",
         {2500, 600, 400, 300},
         {Primary},
         QPoint(1520, 600)},
        {"across both, the second unplugged, 99 pixels of it left",
         {1821, 100, 400, 300},
         {Primary},
         QPoint(1520, 100)},
        {"below a smaller resolution",
         {600, 700, 400, 300},
         {QRect(0, 0, 1280, 720)},
         QPoint(600, 420)},
        {"under a panel that took the top of the screen",
         {600, 0, 400, 300},
         {QRect(0, 40, 1920, 1040)},
         QPoint(600, 40)},
        {"mostly on the second monitor, its title bar above it: onto the second",
         {2500, -20, 400, 300},
         {Primary, Second},
         QPoint(2500, 0)},
        {"off every screen, nearest the second monitor's bottom",
         {2500, 1500, 400, 300},
         {Primary, Second},
         QPoint(2500, 724)},
        {"off every screen, left of the primary",
         {-900, 200, 400, 300},
         {Primary, Second},
         QPoint(0, 200)},
        {"taller than the screen left: its title bar on it",
         {600, 700, 400, 900},
         {QRect(0, 0, 1280, 720)},
         QPoint(600, 0)},
        {"no screen at all: left alone", {2500, 600, 400, 300}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const QRect titleBar(c.frame.topLeft(), QSize(c.frame.width(), title));
        EXPECT_EQ(BackWithinReach(c.frame, titleBar, c.areas), c.corner) << c.what;
    }
}

TEST(ScreenPlaces, AScreensFreeAreaLeavesOutThePanelsStripsTheWindowManagerTells) {
    // What the toolkit tells of a screen when it leaves the window manager's word aside.
    const QRect toolkits(0, 0, 1920, 1080);
    const struct {
        const char* what;
        QRect screen;
        std::optional<QRect> workArea;
        QRect free;
    } cases[] = {
        {"a strip along the top of the desk, on the primary", Primary, QRect(0, 150, 3200, 930),
         QRect(0, 150, 1920, 930)},
        {"the same strip, on the second monitor", Second, QRect(0, 150, 3200, 930),
         QRect(1920, 150, 1280, 874)},
        {"a panel on the desk's right edge, on the primary", Primary, QRect(0, 0, 3150, 1080),
         Primary},
        {"the same panel, on the second monitor", Second, QRect(0, 0, 3150, 1080),
         QRect(1920, 0, 1230, 1024)},
        {"no panel", Primary, QRect(0, 0, 3200, 1080), Primary},
        {"no work area told", Second, std::nullopt, toolkits},
        {"a work area that leaves nothing of the screen", Second, QRect(0, 0, 1920, 1080),
         toolkits},
        {"an empty work area", Primary, QRect(), toolkits},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeAreaOfScreen(c.screen, c.workArea, toolkits), c.free) << c.what;
}

} // namespace
