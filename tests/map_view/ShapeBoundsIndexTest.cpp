// The frames read only the shapes near the view, through the store's grid over their bounds.
// What the grid answers is checked against a walk of the whole store, on random maps and after
// every way the store and its shapes change; and the frames painted with the grid against
// frames painted by walking, pixel for pixel.
#include "canvas/RenderPlan.h"
#include "canvas/TTLine.h"
#include "canvas/VesselSymbol.h"
#include "map_view/CanvasRenderer.h"
#include "map_view/TTavrinCanvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t Always = 0;
constexpr size_t Never = std::numeric_limits<size_t>::max();
constexpr double StrayOffset = 1e15;

// A map of every kind of shape over a 10 km square, with shapes of every size: dots, lines,
// circles, boxes, ellipses, arcs, polylines, texts, points with a pixel size, shapes that
// span the whole map, and shapes with infinite or nan bounds.
class RandomMap {
public:
    explicit RandomMap(CanvasModel& model, unsigned seed) : Model(model), Random(seed) {
        for (const char* name : {"soundings", "track_fix", "chart", "names"})
            Layers.push_back(model.LayerOpen(QString::fromLatin1(name)));
    }

    double Coordinate() { return std::uniform_real_distribution<double>(-500, 10500)(Random); }
    double Size() {
        // Mostly small, some large, a few over the whole map.
        const double u = std::uniform_real_distribution<double>(0, 1)(Random);
        return u < 0.8 ? u * 20 : (u < 0.97 ? u * 800 : u * 30000);
    }
    int Layer() { return Layers[Pick(Layers.size())]; }
    size_t Pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(Random);
    }

    void AddShapes(int count) {
        for (int i = 0; i < count; ++i)
            AddShape();
    }

    void AddShape() {
        const double x = Coordinate();
        const double y = Coordinate();
        const double s = Size();
        switch (Pick(12)) {
        case 0:
        case 1:
        case 2: {
            const int32_t id = Model.DrawPoint(x, y, Layer());
            if (Pick(4) == 0)
                Model.SetShapePointSize(id, static_cast<int>(Pick(40)));
            break;
        }
        case 3:
        case 4:
            Model.DrawLine(x, y, x + s, y - s / 2, Layer());
            break;
        case 5:
            Model.DrawCircle(x, y, s, Layer());
            break;
        case 6:
            Model.DrawRectangle(x, y, x - s, y + s, Layer());
            break;
        case 7:
            Model.DrawTwoPointEllipse(x, y, x + s, y + s / 3, Layer());
            break;
        case 8:
            Model.DrawThreePointArc(x, y, x + s, y + s, x + 2 * s, y, Layer());
            break;
        case 9:
            Model.DrawPolyline({{x, y}, {x + s, y + s / 4}, {x + s / 2, y - s}}, Layer(),
                               Pick(2) == 0);
            break;
        case 10:
            Model.TextAdd(Layer(), QStringLiteral("Buoy"), x, y, 0);
            break;
        default:
            AddOddShape(x, y);
            break;
        }
    }

    // Bounds no drawing operation makes: infinite, nan, corners swapped.
    void AddOddShape(double x, double y) {
        auto line = std::make_unique<TTLine>();
        line->Type = ShapeType::Line;
        line->LayerId = Layer();
        line->X1 = x;
        line->Y1 = y;
        line->X2 = x + 10;
        line->Y2 = y + 10;
        line->UpdateBounds();
        switch (Pick(4)) {
        case 0:
            line->MaxX = std::numeric_limits<double>::infinity();
            break;
        case 2: // a stray shape far beyond the map
            line->MinX += StrayOffset;
            line->MaxX += StrayOffset;
            break;
        case 1:
            line->MinY = std::numeric_limits<double>::quiet_NaN();
            break;
        default:
            std::swap(line->MinX, line->MaxX);
            break;
        }
        line->Id = Model.NextShapeId++;
        Model.AppendShape(std::move(line));
    }

    int32_t AnyId() { return Model.Shapes[Pick(Model.Shapes.size())]->Id; }

    WorldView AnyView() {
        WorldView view = Model.View();
        const double width = std::uniform_real_distribution<double>(5, 4000)(Random);
        const double cx = Coordinate();
        const double cy = Coordinate();
        view.Left = cx - width / 2;
        view.Right = cx + width / 2;
        view.Top = cy + width * view.Height / view.Width / 2;
        view.Bottom = cy - width * view.Height / view.Width / 2;
        return view;
    }

    CanvasModel& Model;
    std::mt19937 Random;
    std::vector<int> Layers;
};

// The indices a walk finds touching the view, and those the grid answers that do.
std::vector<uint32_t> WalkFinds(const ShapeStore& shapes, const WorldView& view) {
    std::vector<uint32_t> found;
    for (size_t i = 0; i < shapes.size(); ++i)
        if (BoundsTouchWindow(*shapes[i], view))
            found.push_back(static_cast<uint32_t>(i));
    return found;
}

// Checks one view: what the grid answers holds every shape the walk finds, in order, and the
// plan made with the grid is the walk's. Returns whether the grid answered (a view over the
// whole map is left to the walk).
bool ExpectGridFindsWhatTheWalkFinds(CanvasModel& model, const WorldView& view,
                                     const std::string& when) {
    model.Shapes.SetBoundsIndexMinimum(Always);
    std::vector<uint32_t> near;
    const bool answered = model.Shapes.ShapesNear(
        0, model.Shapes.size(), {view.Left, view.Right, view.Bottom, view.Top}, near);
    if (answered) {
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end())) << when;
        EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end()) << when;
        std::vector<uint32_t> touching;
        for (const uint32_t i : near) {
            EXPECT_LT(i, model.Shapes.size()) << when;
            if (i < model.Shapes.size() && BoundsTouchWindow(*model.Shapes[i], view))
                touching.push_back(i);
        }
        EXPECT_EQ(touching, WalkFinds(model.Shapes, view)) << when;
    }
    const std::vector<bool> visible = VisibleLayerSet(model.Layers, model.NextLayerId);
    const ShapePass withGrid = PlanShapePass(model.Shapes, visible, view);
    model.Shapes.SetBoundsIndexMinimum(Never);
    const ShapePass walked = PlanShapePass(model.Shapes, visible, view);
    model.Shapes.SetBoundsIndexMinimum(Always);
    EXPECT_EQ(withGrid.Shapes, walked.Shapes) << when;
    EXPECT_EQ(withGrid.TextsFrom, walked.TextsFrom) << when;
    return answered;
}

int CheckViews(CanvasModel& model, RandomMap& map, int views, const std::string& when) {
    int answered = 0;
    for (int v = 0; v < views; ++v)
        answered += ExpectGridFindsWhatTheWalkFinds(model, map.AnyView(), when) ? 1 : 0;
    return answered;
}

TEST(ShapeBoundsIndex, FindsWhatAWalkFindsOnRandomMaps) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        CanvasModel model;
        model.Resize(640, 480);
        RandomMap map(model, seed);
        map.AddShapes(3000);
        const int answered = CheckViews(model, map, 60, "seed " + std::to_string(seed));
        // Most views cover a small part of the map: the grid answers them.
        EXPECT_GT(answered, 40) << seed;
        // A view over everything and beyond, and views off the map.
        WorldView all = model.View();
        all.Left = -1e9, all.Right = 1e9, all.Top = 1e9, all.Bottom = -1e9;
        ExpectGridFindsWhatTheWalkFinds(model, all, "all");
        WorldView away = model.View();
        away.Left = 1e6, away.Right = 1e6 + 100, away.Top = -1e6, away.Bottom = -1e6 - 75;
        ExpectGridFindsWhatTheWalkFinds(model, away, "away");
        WorldView stray = model.View();
        stray.Left = StrayOffset - 500, stray.Right = StrayOffset + 12000;
        stray.Top = 11000, stray.Bottom = -1000;
        ExpectGridFindsWhatTheWalkFinds(model, stray, "stray");
    }
}

// Each way the store or a stored shape's bounds change, followed by views checked against a
// walk. The grid was laid before each change, so it must have been told.
TEST(ShapeBoundsIndex, FindsWhatAWalkFindsAfterEveryChange) {
    CanvasModel model;
    model.Resize(640, 480);
    RandomMap map(model, 11);
    map.AddShapes(2500);
    // Each change notes the shapes it moved, so that views are checked where they lie now.
    std::vector<int32_t> moved;
    const auto pick = [&] {
        const int32_t id = map.AnyId();
        moved.push_back(id);
        return id;
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"shapes added", [&] { map.AddShapes(700); }},
        {"one deleted", [&] { model.ShapeDelete(map.AnyId()); }},
        {"many deleted",
         [&] {
             std::vector<int32_t> ids;
             for (int i = 0; i < 300; ++i)
                 ids.push_back(map.AnyId());
             model.ShapesDelete(ids);
         }},
        {"selected deleted",
         [&] {
             for (int i = 0; i < 50; ++i)
                 model.ShapeSelect(map.AnyId(), true);
             model.DeleteSelectedShapes();
         }},
        {"a layer cleared", [&] { model.CadClearShapes(map.Layer()); }},
        {"moved", [&] { model.ShapeTranslate(pick(), 3000, -2500); }},
        {"scaled", [&] { model.ShapeScale(pick(), 5000, 5000, 40, 0.5); }},
        {"rotated", [&] { model.ShapeRotate(pick(), 90, 0, 0); }},
        {"reflected", [&] { model.ShapeReflect(pick(), 0, 5000, 0); }},
        {"point size", [&] { model.SetShapePointSize(pick(), 2000); }},
        {"vertex moved",
         [&] {
             for (const auto& shape : model.Shapes)
                 if (model.ShapePointCount(shape->Id) > 0) {
                     moved.push_back(shape->Id);
                     model.ShapePointSet(shape->Id, 0, 9000, 9000);
                     break;
                 }
         }},
        {"vertex added and deleted",
         [&] {
             for (const auto& shape : model.Shapes)
                 if (model.ShapePointCount(shape->Id) > 1) {
                     moved.push_back(shape->Id);
                     model.ShapePointInsert(shape->Id, 1, -400, 10400);
                     model.ShapePointDelete(shape->Id, 0);
                     break;
                 }
         }},
        {"selection moved",
         [&] {
             model.CadDeselectShapes();
             for (int i = 0; i < 80; ++i)
                 model.ShapeSelect(pick(), true);
             model.ShapeSelectMoveDelta(-1500, 2200);
             model.CadDeselectShapes();
         }},
        {"to front", [&] { model.ShapeToFront(map.AnyId()); }},
        {"to back", [&] { model.ShapeToBack(map.AnyId()); }},
        {"cleared", [&] { model.CadClearShapes(-1); }},
        {"loaded", [&] {
             model.ResetDrawing();
             RandomMap again(model, 12);
             again.AddShapes(2000);
         }}};
    for (const Change& change : changes) {
        for (int round = 0; round < 3; ++round) {
            // Lay the grid, change the map, then ask.
            CheckViews(model, map, 2, std::string("before ") + change.what);
            moved.clear();
            change.apply();
            const std::string after = std::string("after ") + change.what;
            for (const int32_t id : moved) {
                const TTShape* shape = model.FindShape(id);
                if (!shape)
                    continue;
                // A view on the shape's new place, and one on a corner of its box.
                for (const double share : {0.5, 0.0}) {
                    WorldView view = model.View();
                    const double x = shape->MinX + (shape->MaxX - shape->MinX) * share;
                    const double y = shape->MinY + (shape->MaxY - shape->MinY) * share;
                    view.Left = x - 50, view.Right = x + 50, view.Top = y + 40,
                    view.Bottom = y - 40;
                    ExpectGridFindsWhatTheWalkFinds(model, view, after);
                }
            }
            if (model.Shapes.size() < 100)
                map.AddShapes(2000);
            CheckViews(model, map, 12, after);
        }
    }
}

// The first store index of a range is honoured, as the kept back buffer plans from where it
// stopped.
TEST(ShapeBoundsIndex, ARangeIsAnsweredAsItsPartOfTheStore) {
    CanvasModel model;
    model.Resize(640, 480);
    RandomMap map(model, 5);
    map.AddShapes(3000);
    model.Shapes.SetBoundsIndexMinimum(Always);
    const std::vector<bool> visible = VisibleLayerSet(model.Layers, model.NextLayerId);
    for (int v = 0; v < 20; ++v) {
        const WorldView view = map.AnyView();
        const size_t from = map.Pick(model.Shapes.size());
        const size_t to = from + map.Pick(model.Shapes.size() - from) + 1;
        std::vector<uint32_t> drawn[2];
        std::vector<uint32_t> texts[2];
        TPoint last[2] = {NoThinningPoint, NoThinningPoint};
        for (const size_t minimum : {Always, Never}) {
            model.Shapes.SetBoundsIndexMinimum(minimum);
            const int k = minimum == Always ? 0 : 1;
            PlanShapeRange(model.Shapes, from, to, visible, view, last[k], drawn[k], texts[k]);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(last[0].X, last[1].X);
        EXPECT_EQ(last[0].Y, last[1].Y);
    }
}

// ---- Pixels --------------------------------------------------------------------------------

QImage FrameOf(CanvasModel& model, size_t minimum) {
    model.Shapes.SetBoundsIndexMinimum(minimum);
    TextImageCache texts;
    QImage frame;
    CanvasRenderer::RenderWholeFrame(model, frame, &texts);
    return frame;
}

struct Scene {
    const char* what;
    std::function<void(CanvasModel&, RandomMap&)> set;
};

TEST(ShapeBoundsIndex, FramesPaintedWithTheGridEqualFramesPaintedByWalking) {
    const std::vector<Scene> scenes = {
        {"plain", [](CanvasModel&, RandomMap&) {}},
        {"a layer hidden",
         [](CanvasModel& model, RandomMap& map) { model.SetLayerVisible(map.Layers[0], false); }},
        {"a selection",
         [](CanvasModel& model, RandomMap& map) {
             for (int i = 0; i < 400; ++i)
                 model.ShapeSelect(map.AnyId(), true);
         }},
        {"huge shapes over the view",
         [](CanvasModel& model, RandomMap& map) {
             model.DrawRectangle(-1e6, -1e6, 1e6, 1e6, map.Layers[2]);
             model.DrawCircle(5000, 5000, 1e5, map.Layers[2]);
             model.DrawPolyline({{-1e6, 5000}, {1e6, 5020}}, map.Layers[2], false);
         }},
        {"texts",
         [](CanvasModel& model, RandomMap& map) {
             for (int i = 0; i < 600; ++i)
                 model.TextAdd(map.Layers[3], QStringLiteral("Wreck %1").arg(i), map.Coordinate(),
                               map.Coordinate(), 0);
         }},
        {"grid over the shapes",
         [](CanvasModel& model, RandomMap&) {
             model.GridVisible = true;
             model.GridOnTop = 1;
         }},
    };
    for (const Scene& scene : scenes) {
        CanvasModel model;
        model.Resize(480, 360);
        RandomMap map(model, 21);
        map.AddShapes(4000);
        scene.set(model, map);
        for (int v = 0; v < 4; ++v) {
            const WorldView view = map.AnyView();
            model.WorldSet(view.Left, view.Top, view.Right, view.Bottom);
            const QImage withGrid = FrameOf(model, Always);
            const QImage walked = FrameOf(model, Never);
            EXPECT_TRUE(withGrid == walked) << scene.what << " view " << v;
        }
    }
}

// The map following the vessel over a chart: the frames the control paints at every tick (the
// view panned by a fraction of a pixel or more, the vessel redrawn, the track grown), then
// standing still, each equal to a frame painted from nothing by walking the whole store.
TEST(ShapeBoundsIndex, FramesWhileFollowingEqualFramesPaintedFromNothingByWalking) {
    TTavrinCanvas canvas;
    canvas.resize(360, 270);
    canvas.Resize(360, 270);
    RandomMap map(canvas, 31);
    map.AddShapes(5000);
    canvas.GridVisible = true;
    const int track = canvas.LayerOpen(QStringLiteral("track_fix"));
    const int vessel = canvas.LayerOpen(QStringLiteral("~~Tavrin Vessel"));
    canvas.SetLayerPenWidth(track, 2);
    canvas.LiveLayerId = vessel;
    canvas.SetCurrentSpeed(4.5, true);
    double east = 4000;
    double north = 5000;
    canvas.WorldSet(east - 300, north + 225, east + 300, north - 225);
    TextImageCache texts;
    QImage whole;
    const VesselShape shape{2, 10, 10, 10, 40};
    for (int tick = 0; tick < 80; ++tick) {
        const double lastEast = east;
        const double lastNorth = north;
        east += 3.7;
        north += tick % 7 - 2.3;
        // Followed for 60 ticks, then still.
        if (tick < 60)
            canvas.WorldPan(east - (canvas.PlanWorldLeft + canvas.PlanWorldRight) / 2,
                            north - (canvas.PlanWorldTop + canvas.PlanWorldBottom) / 2);
        DrawVesselSymbol(canvas, vessel, shape, east, north, tick * 4.0, 0x800000, 2);
        canvas.DrawLine(lastEast, lastNorth, east, north, track);
        canvas.SetCurrentDepth(10 + tick * 0.1, 0, true);
        canvas.Shapes.SetBoundsIndexMinimum(Always);
        const QImage frame = canvas.RenderFrame().copy();
        canvas.Shapes.SetBoundsIndexMinimum(Never);
        CanvasRenderer::RenderWholeFrame(canvas, whole, &texts);
        ASSERT_EQ(frame, whole) << "tick " << tick;
    }
}

} // namespace
