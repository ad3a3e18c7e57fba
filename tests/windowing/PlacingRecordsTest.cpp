// The placing states go only as their table has them, through the records' own events and
// through what the program tells them.
#include "windowing/PlacingRecords.h"

#include "tests/support/EventLoopWait.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr PlacingState States[] = {PlacingState::NeverShown, PlacingState::Placed,
                                   PlacingState::Held, PlacingState::Standing,
                                   PlacingState::Hidden};
constexpr PlacingEvent Events[] = {PlacingEvent::GivenAPlace, PlacingEvent::Shown,
                                   PlacingEvent::HiddenByTheProgram,
                                   PlacingEvent::PutBackWhereItStood, PlacingEvent::HoldEnded};

// The events that take a window never shown to each state, by the table's own transitions.
std::map<PlacingState, std::vector<PlacingEvent>> WaysToEachState() {
    std::map<PlacingState, std::vector<PlacingEvent>> ways{{PlacingState::NeverShown, {}}};
    std::deque<PlacingState> next{PlacingState::NeverShown};
    while (!next.empty()) {
        const PlacingState from = next.front();
        next.pop_front();
        for (const PlacingTransition& transition : PlacingTransitions)
            if (transition.from == from && !ways.contains(transition.to)) {
                ways[transition.to] = ways[from];
                ways[transition.to].push_back(transition.event);
                next.push_back(transition.to);
            }
    }
    return ways;
}

const PlacingTransition* InTheTable(PlacingState from, PlacingEvent event) {
    for (const PlacingTransition& transition : PlacingTransitions)
        if (transition.from == from && transition.event == event)
            return &transition;
    return nullptr;
}

// Each state, reached from a window never shown, and each event there: the records take the
// table's transition, and refuse, the state unchanged, every pair the table has not.
TEST(PlacingRecordsTest, EveryStateGoesOnlyAsTheTableHasIt) {
    const auto ways = WaysToEachState();
    for (const PlacingState state : States) {
        ASSERT_TRUE(ways.contains(state)) << "no way to state " << int(state);
        for (const PlacingEvent event : Events) {
            SCOPED_TRACE(testing::Message() << "state " << int(state) << ", event " << int(event));
            QWidget window;
            for (const PlacingEvent step : ways.at(state))
                ASSERT_TRUE(PlacingRecords::tell(&window, step));
            ASSERT_EQ(PlacingRecords::recordOf(&window).state, state);
            const PlacingTransition* transition = InTheTable(state, event);
            EXPECT_EQ(PlacingRecords::tell(&window, event), transition != nullptr);
            EXPECT_EQ(PlacingRecords::recordOf(&window).state, transition ? transition->to : state);
            EXPECT_EQ(PlacingStateAfter(state, event),
                      transition ? std::optional(transition->to) : std::nullopt);
        }
    }
}

// Through the real showings and hidings the records watch: a window shown stands, hidden by the
// program it is Hidden where it stood, put back it is Held; one that never stood anywhere cannot
// be put back where it stood.
TEST(PlacingRecordsTest, AWindowShownHiddenAndPutBackGoesThroughTheTable) {
    PlacingRecords::install();
    QWidget window;
    window.resize(200, 100);
    EXPECT_FALSE(PlacingRecords::holdAt(&window, QPoint(40, 50)));
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::NeverShown);
    PlacingRecords::moveTo(&window, QPoint(40, 50));
    PlacingRecords::placed(&window, PlaceGiven::Stored);
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::Placed);

    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::Standing);
    // Given a place while it stands, it keeps standing.
    PlacingRecords::placed(&window, PlaceGiven::First);
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::Standing);

    window.hide();
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::Hidden);
    EXPECT_EQ(PlacingRecords::recordOf(&window).stoodAt, window.frameGeometry().topLeft());
    EXPECT_TRUE(PlacingRecords::holdAt(&window, QPoint(40, 50)));
    EXPECT_EQ(PlacingRecords::recordOf(&window).state, PlacingState::Held);
    EXPECT_EQ(PlacingRecords::recordOf(&window).heldAt, QPoint(40, 50));
}

// The windows a change of the screens brought back are its own, in the turn they were brought
// back, until its moment ends; one seen where it was put and then elsewhere was moved by the
// operator, while one not yet seen there was not.
TEST(PlacingRecordsTest, AWindowBroughtBackIsTheOperatorsOnceSeenThereAndThenElsewhere) {
    PlacingRecords::install();
    QWidget large, small;
    for (QWidget* window : {&large, &small}) {
        window->resize(200, 100);
        window->show();
    }
    ASSERT_TRUE(WaitUntil([&] { return large.isVisible() && small.isVisible(); }));
    const auto broughtBack = [](QWidget* window, QPoint corner, uint64_t change) {
        PlacingRecords::moveTo(window, corner);
        PlacingRecords::broughtBack(window, corner, change);
    };
    broughtBack(&large, QPoint(300, 200), 41);
    broughtBack(&small, QPoint(100, 60), 41);
    // Placed once more for the same change, it keeps its turn.
    broughtBack(&large, QPoint(320, 200), 41);
    EXPECT_EQ(PlacingRecords::broughtBackAfter(41), (std::vector<QWidget*>{&large, &small}));
    EXPECT_TRUE(PlacingRecords::broughtBackAfter(42).empty());

    ASSERT_TRUE(WaitUntil([&] { return large.frameGeometry().topLeft() == QPoint(320, 200); }));
    EXPECT_FALSE(PlacingRecords::movedSinceBroughtBack(&large));
    PlacingRecords::moveTo(&large, QPoint(500, 300));
    ASSERT_TRUE(WaitUntil([&] { return large.frameGeometry().topLeft() == QPoint(500, 300); }));
    EXPECT_TRUE(PlacingRecords::movedSinceBroughtBack(&large));
    // Never looked at where it was put, elsewhere it is still the program's to place.
    PlacingRecords::broughtBack(&small, QPoint(700, 400), 41);
    EXPECT_FALSE(PlacingRecords::movedSinceBroughtBack(&small));

    PlacingRecords::broughtBackNoLonger(41);
    EXPECT_TRUE(PlacingRecords::broughtBackAfter(41).empty());
    EXPECT_FALSE(PlacingRecords::movedSinceBroughtBack(&large));
}

} // namespace
