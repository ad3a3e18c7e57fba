#include "canvas/ShapeIdIndex.h"

#include <algorithm>
#include <bit>

namespace {

constexpr size_t kSmallestTable = 16;
constexpr uint32_t kPrefetchAhead = 16;

// The slots a table needs so that `shapes` fill at most three quarters of it.
size_t SlotsFor(size_t shapes) {
    return std::bit_ceil(std::max(kSmallestTable, shapes + shapes / 3 + 1));
}

} // namespace

ShapeIdIndex::ShapeIdIndex() = default;
ShapeIdIndex::~ShapeIdIndex() = default;

size_t ShapeIdIndex::Home(uint32_t id) const {
    // Consecutive ids, as drawings number their shapes, spread evenly over the table.
    return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> Shift_);
}

TTShape* ShapeIdIndex::Find(int32_t id) const {
    if (id <= 0 || Size_ == 0)
        return nullptr;
    const size_t mask = Capacity_ - 1;
    for (size_t i = Home(static_cast<uint32_t>(id));; i = (i + 1) & mask) {
        const Slot& slot = Slots_[i];
        if (slot.Id == id)
            return slot.Shape;
        if (slot.Id == 0)
            return nullptr;
    }
}

bool ShapeIdIndex::Insert(TTShape* shape) {
    const int32_t id = shape->Id;
    if (id <= 0)
        return false;
    if ((Size_ + 1) * 4 > Capacity_ * 3)
        Rehash(std::max(SlotsFor(Size_ + 1), 2 * Capacity_));
    // Shapes are numbered in turn as they are drawn or loaded, and consecutive ids lie far
    // apart in the table: the slot of an id a few ahead is fetched now, so that a load of many
    // shapes waits for memory once rather than once a shape.
    __builtin_prefetch(&Slots_[Home(static_cast<uint32_t>(id) + kPrefetchAhead)], 1);
    const size_t mask = Capacity_ - 1;
    for (size_t i = Home(static_cast<uint32_t>(id));; i = (i + 1) & mask) {
        Slot& slot = Slots_[i];
        if (slot.Id == id)
            return false;
        if (slot.Id == 0) {
            slot.Id = id;
            slot.Shape = shape;
            ++Size_;
            return true;
        }
    }
}

void ShapeIdIndex::Erase(const TTShape* shape) {
    const int32_t id = shape->Id;
    if (id <= 0 || Size_ == 0)
        return;
    const size_t mask = Capacity_ - 1;
    size_t hole = Home(static_cast<uint32_t>(id));
    for (;; hole = (hole + 1) & mask) {
        if (Slots_[hole].Id == 0)
            return;
        if (Slots_[hole].Id == id)
            break;
    }
    if (Slots_[hole].Shape != shape)
        return;
    // Entries after the hole whose probe passed through it move back into it, so that every
    // entry stays reachable from its home slot without marks of erased ones.
    for (size_t next = (hole + 1) & mask; Slots_[next].Id != 0; next = (next + 1) & mask) {
        const size_t home = Home(static_cast<uint32_t>(Slots_[next].Id));
        // Moves back when its home does not lie cyclically in (hole, next].
        const bool homeAfterHole = ((next - home) & mask) < ((next - hole) & mask);
        if (!homeAfterHole) {
            Slots_[hole] = Slots_[next];
            hole = next;
        }
    }
    Slots_[hole] = Slot{};
    --Size_;
}

void ShapeIdIndex::Clear() {
    // A fresh table: keeping the slots of the largest map ever loaded would hold its memory.
    Slots_.reset();
    Capacity_ = 0;
    Size_ = 0;
    Shift_ = 64;
}

void ShapeIdIndex::Reserve(size_t shapes) {
    if (shapes * 4 <= Capacity_ * 3)
        return;
    Rehash(std::max(SlotsFor(shapes), 2 * Capacity_));
}

void ShapeIdIndex::Rehash(size_t capacity) {
    std::unique_ptr<Slot[]> old = std::move(Slots_);
    const size_t oldCapacity = Capacity_;
    Slots_ = std::make_unique<Slot[]>(capacity);
    Capacity_ = capacity;
    Shift_ = 64 - std::countr_zero(capacity);
    const size_t mask = Capacity_ - 1;
    for (size_t j = 0; j < oldCapacity; ++j) {
        if (old[j].Id == 0)
            continue;
        size_t i = Home(static_cast<uint32_t>(old[j].Id));
        while (Slots_[i].Id != 0)
            i = (i + 1) & mask;
        Slots_[i] = old[j];
    }
}
