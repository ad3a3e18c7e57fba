#pragma once

#include "canvas/TTShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Finds a shape by id without walking the store. The memory stays in step with the live
// shapes however far apart their ids lie: the vessel is redrawn with new ids on every tick
// while the track keeps old ones, so a day's track points lie hundreds of ids apart, and a
// table of pages over the id range held a mostly empty page for each of them (half a
// kilobyte a track point, megabytes over a day of surveying). A hash table holds a few dozen
// bytes a live shape.
//
// The table is one array of (id, shape) slots, found by linear probing from a multiplicative
// hash of the id: no heap block per shape, so that a million shapes loaded from a file are
// indexed without a million allocations and cache misses. It is at most three quarters full;
// an erased slot is filled again by the entries probed past it, so no marks of erased shapes
// pile up under the vessel's new ids at every tick.
class ShapeIdIndex {
public:
    ShapeIdIndex();
    ~ShapeIdIndex();
    ShapeIdIndex(const ShapeIdIndex&) = delete;
    ShapeIdIndex& operator=(const ShapeIdIndex&) = delete;

    TTShape* Find(int32_t id) const;
    // False when the id is not positive or another shape holds it already.
    bool Insert(TTShape* shape);
    // Forgets the shape; does nothing when the index holds another shape under its id.
    void Erase(const TTShape* shape);
    void Clear();
    // Room for `shapes` shapes without growing the table; a table that has it already is left
    // as it is, and one that grows at least doubles.
    void Reserve(size_t shapes);
    // Memory the index holds: its slots.
    size_t Bytes() const { return Capacity_ * sizeof(Slot); }

private:
    struct Slot {
        int32_t Id = 0; // 0: free (ids are positive)
        TTShape* Shape = nullptr;
    };

    size_t Home(uint32_t id) const;
    // Moves every entry into a table of `capacity` slots (a power of two).
    void Rehash(size_t capacity);

    std::unique_ptr<Slot[]> Slots_;
    size_t Capacity_ = 0;
    size_t Size_ = 0;
    int Shift_ = 64; // 64 - log2(Capacity_)
};
