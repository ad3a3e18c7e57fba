#include "canvas/ShapeIdIndex.h"
#include "canvas/TTPoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Shapes inserted, erased and inserted again in any order, with ids close together and far
// apart, as a map, its vessel and its loads make them: every shape is found under its id until
// it is erased, and no id finds a shape that is gone.
TEST(ShapeIdIndex, FindsEveryLiveShapeThroughAnyOrderOfInsertsAndErases) {
    std::mt19937 random(7);
    std::vector<std::unique_ptr<TTPoint>> shapes;
    for (int32_t i = 0; i < 6000; ++i) {
        auto shape = std::make_unique<TTPoint>();
        // Runs of consecutive ids, and ids scattered over the whole range.
        shape->Id = i < 3000 ? i + 1 : int32_t(random() % 2000000000u) + 1;
        shapes.push_back(std::move(shape));
    }
    ShapeIdIndex index;
    std::unordered_map<int32_t, TTShape*> expected;
    for (int step = 0; step < 200000; ++step) {
        TTShape* shape = shapes[random() % shapes.size()].get();
        switch (random() % 5) {
        case 0:
        case 1:
        case 2: {
            const bool inserted = expected.emplace(shape->Id, shape).second;
            ASSERT_EQ(index.Insert(shape), inserted) << "insert of " << shape->Id;
            break;
        }
        case 3: {
            const auto found = expected.find(shape->Id);
            if (found != expected.end() && found->second == shape)
                expected.erase(found);
            index.Erase(shape);
            break;
        }
        default:
            if (random() % 1000 == 0) {
                index.Clear();
                expected.clear();
            } else if (random() % 100 == 0) {
                index.Reserve(expected.size() + random() % 5000);
            }
            break;
        }
        const auto found = expected.find(shape->Id);
        ASSERT_EQ(index.Find(shape->Id), found == expected.end() ? nullptr : found->second)
            << "step " << step;
    }
    for (const auto& shape : shapes) {
        const auto found = expected.find(shape->Id);
        EXPECT_EQ(index.Find(shape->Id), found == expected.end() ? nullptr : found->second);
    }
    // An id held by another shape: neither taken nor erased through the other.
    TTPoint twin;
    twin.Id = 1;
    TTShape* holder = index.Find(1);
    if (!holder) {
        ASSERT_TRUE(index.Insert(shapes[0].get()));
        holder = shapes[0].get();
    }
    EXPECT_FALSE(index.Insert(&twin));
    index.Erase(&twin);
    EXPECT_EQ(index.Find(1), holder);
    TTPoint unnumbered;
    EXPECT_FALSE(index.Insert(&unnumbered));
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_EQ(index.Find(-5), nullptr);
}

} // namespace
