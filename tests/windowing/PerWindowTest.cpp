// What a windowing part keeps for each window, made on first asking and gone with its window.
#include "windowing/PerWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

TEST(PerWindow, AnEntryIsMadeWhenFirstAskedForAndGoesWithItsWindow) {
    PerWindow<int> counts;
    auto window = std::make_unique<QWidget>();
    const QWidget* const at = window.get();
    QWidget other;
    EXPECT_EQ(counts.find(at), nullptr);
    counts.of(at) = 3;
    ++counts.of(at);
    counts.of(&other) = 7;
    ASSERT_NE(counts.find(at), nullptr);
    EXPECT_EQ(*counts.find(at), 4);
    EXPECT_EQ(std::distance(counts.begin(), counts.end()), 2);

    window.reset();
    EXPECT_EQ(counts.find(at), nullptr);
    EXPECT_EQ(std::distance(counts.begin(), counts.end()), 1);
    EXPECT_EQ(*counts.find(&other), 7);
}

} // namespace
