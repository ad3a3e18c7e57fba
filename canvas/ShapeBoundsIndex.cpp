#include "canvas/ShapeBoundsIndex.h"

#include <algorithm>
#include <cmath>

namespace {
// A finer grid costs memory for little: a frame reads a few hundred cells at most.
constexpr int MaxColumns = 256;
constexpr int MaxRows = 256;
// About this many shapes to a cell when the grid is laid out.
constexpr size_t ShapesPerCell = 8;
// A shape over more cells than this is read at every query rather than placed in each.
constexpr int MaxCellsPerShape = 64;
// The newest shapes are read one by one until this many (or a share of the store) wait.
constexpr size_t MinUnplaced = 512;
constexpr size_t UnplacedShare = 256;

bool AnyNan(double a, double b, double c, double d) {
    return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d);
}
bool AllFinite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}
// Coordinates beyond this lay no grid: one stray shape a light-year off would make every cell
// as wide as the map. Such a shape counts in a border cell or among the wide ones.
constexpr double GridReach = 1e12;
bool WithinReach(double a, double b, double c, double d) {
    return std::fabs(a) <= GridReach && std::fabs(b) <= GridReach && std::fabs(c) <= GridReach &&
           std::fabs(d) <= GridReach;
}
} // namespace

int ShapeBoundsIndex::ColumnOf(double x) const {
    const double c = std::floor((x - X0_) / CellWidth_);
    if (!(c >= 0.0))
        return 0;
    return c >= Columns_ ? Columns_ - 1 : static_cast<int>(c);
}

int ShapeBoundsIndex::RowOf(double y) const {
    const double r = std::floor((y - Y0_) / CellHeight_);
    if (!(r >= 0.0))
        return 0;
    return r >= Rows_ ? Rows_ - 1 : static_cast<int>(r);
}

void ShapeBoundsIndex::Clear() {
    Built_ = false;
    Cells_.clear();
    Occupied_.clear();
    IsOccupied_.clear();
    Wide_.clear();
    Marks_.clear();
    Indexed_ = 0;
    Outside_ = 0;
}

void ShapeBoundsIndex::Forget(size_t from) {
    if (from >= Indexed_)
        return;
    if (from == 0) {
        Clear();
        return;
    }
    // Each cell lists its indices in ascending order: those from `from` on are at its end.
    const auto cut = [from](std::vector<uint32_t>& list) {
        while (!list.empty() && list.back() >= from)
            list.pop_back();
    };
    for (const uint32_t cell : Occupied_)
        cut(Cells_[cell]);
    cut(Wide_);
    Indexed_ = from;
    Outside_ = std::min(Outside_, Indexed_);
}

void ShapeBoundsIndex::Build(const Items& items) {
    Clear();
    double minX = INFINITY;
    double minY = INFINITY;
    double maxX = -INFINITY;
    double maxY = -INFINITY;
    for (const auto& shape : items) {
        if (!WithinReach(shape->MinX, shape->MaxX, shape->MinY, shape->MaxY))
            continue;
        minX = std::min({minX, shape->MinX, shape->MaxX});
        maxX = std::max({maxX, shape->MinX, shape->MaxX});
        minY = std::min({minY, shape->MinY, shape->MaxY});
        maxY = std::max({maxY, shape->MinY, shape->MaxY});
    }
    if (!(minX <= maxX)) {
        minX = maxX = 0.0;
        minY = maxY = 0.0;
    }
    double width = maxX - minX;
    double height = maxY - minY;
    if (!(width > 0.0))
        width = height > 0.0 ? height : 1.0;
    if (!(height > 0.0))
        height = width;
    const double cells = static_cast<double>(
        std::clamp<size_t>(items.size() / ShapesPerCell, 1, size_t{MaxColumns} * MaxRows));
    const double columns = std::clamp(std::round(std::sqrt(cells * width / height)), 1.0,
                                      static_cast<double>(MaxColumns));
    Columns_ = static_cast<int>(columns);
    Rows_ = static_cast<int>(std::clamp(std::round(cells / columns), 1.0, double{MaxRows}));
    X0_ = minX;
    Y0_ = minY;
    CellWidth_ = width / Columns_;
    CellHeight_ = height / Rows_;
    if (!(CellWidth_ > 0.0) || !(CellHeight_ > 0.0))
        return;
    Cells_.assign(static_cast<size_t>(Columns_) * static_cast<size_t>(Rows_), {});
    IsOccupied_.assign(Cells_.size(), false);
    Built_ = true;
    Extend(items, items.size());
}

void ShapeBoundsIndex::Extend(const Items& items, size_t to) {
    to = std::min(to, items.size());
    for (size_t i = Indexed_; i < to; ++i)
        Place(static_cast<uint32_t>(i), *items[i]);
    Indexed_ = std::max(Indexed_, to);
}

void ShapeBoundsIndex::Place(uint32_t index, const TTShape& shape) {
    // A nan bound touches no box.
    if (AnyNan(shape.MinX, shape.MaxX, shape.MinY, shape.MaxY))
        return;
    if (!AllFinite(shape.MinX, shape.MaxX, shape.MinY, shape.MaxY)) {
        Wide_.push_back(index);
        return;
    }
    // A box stored with its corners swapped still touches where the bounds test finds it:
    // within the span of its two values.
    const double left = std::min(shape.MinX, shape.MaxX);
    const double right = std::max(shape.MinX, shape.MaxX);
    const double bottom = std::min(shape.MinY, shape.MaxY);
    const double top = std::max(shape.MinY, shape.MaxY);
    const int column0 = ColumnOf(left);
    const int column1 = ColumnOf(right);
    const int row0 = RowOf(bottom);
    const int row1 = RowOf(top);
    if (left < X0_ || bottom < Y0_ || right > X0_ + CellWidth_ * Columns_ ||
        top > Y0_ + CellHeight_ * Rows_)
        ++Outside_;
    if ((column1 - column0 + 1) * (row1 - row0 + 1) > MaxCellsPerShape) {
        Wide_.push_back(index);
        return;
    }
    for (int row = row0; row <= row1; ++row)
        for (int column = column0; column <= column1; ++column) {
            const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(Columns_) +
                                static_cast<size_t>(column);
            Cells_[cell].push_back(index);
            if (!IsOccupied_[cell]) {
                IsOccupied_[cell] = true;
                Occupied_.push_back(static_cast<uint32_t>(cell));
            }
        }
}

bool ShapeBoundsIndex::Candidates(const Items& items, size_t from, size_t to, const Box& box,
                                  std::vector<uint32_t>& out) {
    const size_t count = items.size();
    to = std::min(to, count);
    if (count < MinShapes || from >= to)
        return false;
    if (AnyNan(box.Left, box.Right, box.Bottom, box.Top) || box.Left > box.Right ||
        box.Bottom > box.Top)
        return false;
    // A box over the whole grid (a map shown at its extent) spares placing the newest.
    if (Built_ && Indexed_ >= count / 2 && ColumnOf(box.Left) == 0 && RowOf(box.Bottom) == 0 &&
        ColumnOf(box.Right) == Columns_ - 1 && RowOf(box.Top) == Rows_ - 1)
        return false;
    if (!Built_ || Indexed_ < count / 2) {
        Build(items);
    } else if (count - Indexed_ > std::max(MinUnplaced, count / UnplacedShare)) {
        // Many of the newest lay beyond the grid (a chart loaded far from the first): lay
        // a grid over all of them.
        if (Outside_ > Indexed_ / 4 + MinUnplaced)
            Build(items);
        else
            Extend(items, count);
    }
    if (!Built_)
        return false;
    const int column0 = ColumnOf(box.Left);
    const int column1 = ColumnOf(box.Right);
    const int row0 = RowOf(box.Bottom);
    const int row1 = RowOf(box.Top);
    const size_t placedTo = std::min(to, Indexed_);
    if (from < placedTo) {
        // A box over the whole grid finds every shape: reading the range is quicker.
        if (column0 == 0 && row0 == 0 && column1 == Columns_ - 1 && row1 == Rows_ - 1)
            return false;
        Marks_.resize(std::max(Marks_.size(), (Indexed_ + 63) / 64), 0);
        const auto mark = [&](const std::vector<uint32_t>& list) {
            auto it = from == 0 ? list.begin() : std::lower_bound(list.begin(), list.end(), from);
            for (; it != list.end() && *it < placedTo; ++it)
                Marks_[*it >> 6] |= uint64_t{1} << (*it & 63);
        };
        for (int row = row0; row <= row1; ++row)
            for (int column = column0; column <= column1; ++column)
                mark(Cells_[static_cast<size_t>(row) * static_cast<size_t>(Columns_) +
                            static_cast<size_t>(column)]);
        mark(Wide_);
        // Read the marks in order, clearing them for the next query.
        for (size_t word = from >> 6; word <= (placedTo - 1) >> 6; ++word) {
            uint64_t bits = Marks_[word];
            Marks_[word] = 0;
            while (bits != 0) {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                out.push_back(static_cast<uint32_t>((word << 6) + static_cast<size_t>(bit)));
            }
        }
    }
    for (size_t i = std::max(from, Indexed_); i < to; ++i)
        out.push_back(static_cast<uint32_t>(i));
    return true;
}
