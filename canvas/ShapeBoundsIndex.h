#pragma once

#include "canvas/TTShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Which shapes of the store may lie in a world box, without reading every shape: a uniform
// grid over the shapes' bounds whose cells list store indices in ascending order. A frame of a
// map holding a large chart then costs what is in view, not what the store holds.
//
// The grid holds the store indices 0..Indexed()-1 as their bounds were when they were placed;
// the store tells it where its order changed (Forget) and which shapes' bounds changed, and
// the shapes after Indexed() (the newest, appended since) are answered without the grid until
// there are enough of them to place. A shape whose box spans many cells (a coastline, a
// background outline, an infinite bound) is kept in a short list read at every query instead
// of in each of its cells. A shape with a nan bound touches no box and is not placed.
class ShapeBoundsIndex {
public:
    using Items = std::vector<std::unique_ptr<TTShape>>;

    struct Box {
        double Left;
        double Right;
        double Bottom;
        double Top;
    };

    // Appends to `out` in ascending order the store indices in from..to-1 whose shapes' bounds
    // may touch the box (touching counts), among them every one that does; the caller tests
    // each. False, leaving `out` alone, when the grid would not spare reading the range (a box
    // over all of it, a box with a nan or inverted side, a store of fewer than MinShapes).
    bool Candidates(const Items& items, size_t from, size_t to, const Box& box,
                    std::vector<uint32_t>& out);

    // The store's shapes from index `from` on moved, went or changed their bounds.
    void Forget(size_t from);
    void Clear();

    // Stores below this many shapes are read whole: the grid would not pay for itself. Tests
    // lower it to 0 to ask the grid about a handful of shapes.
    size_t MinShapes = 4096;

    size_t Indexed() const { return Indexed_; }

private:
    struct CellRange {
        int Column0, Column1, Row0, Row1;
    };
    void Build(const Items& items);
    void Extend(const Items& items, size_t to);
    void Place(uint32_t index, const TTShape& shape);
    int ColumnOf(double x) const;
    int RowOf(double y) const;

    // The grid: Columns_ x Rows_ cells of CellWidth_ x CellHeight_ from (X0_, Y0_); anything
    // beyond it counts in the border cells.
    bool Built_ = false;
    double X0_ = 0.0;
    double Y0_ = 0.0;
    double CellWidth_ = 1.0;
    double CellHeight_ = 1.0;
    int Columns_ = 1;
    int Rows_ = 1;
    std::vector<std::vector<uint32_t>> Cells_;
    // Cells that were ever given an entry, so forgetting does not visit every empty cell.
    std::vector<uint32_t> Occupied_;
    std::vector<bool> IsOccupied_;
    // Shapes spanning more than MaxCellsPerShape cells, ascending.
    std::vector<uint32_t> Wide_;
    size_t Indexed_ = 0;
    // Placed shapes whose bounds lay beyond the grid: many of them ask for a new grid.
    size_t Outside_ = 0;
    // A bit per store index, set for the candidates of a query and cleared as they are read.
    std::vector<uint64_t> Marks_;
};
