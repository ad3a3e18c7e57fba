#include "map_view/ShapePainting.h"

#include "canvas/TTArc.h"
#include "canvas/TTCircle.h"
#include "canvas/TTEllipse.h"
#include "canvas/TTLine.h"
#include "canvas/TTPoint.h"
#include "canvas/TTPolyline.h"
#include "canvas/TTRectangle.h"
#include "canvas/TTText.h"
#include "map_view/PaintCanvas.h"

#include <algorithm>
#include <vector>

namespace {

int ClampPixel(int64_t value) {
    return TruncateToPixel(static_cast<double>(value));
}

void PaintPoint(const TTPoint& point, PaintCanvas& canvas, const ShapePixelMap& map) {
    const TPoint p = map(point.X, point.Y);
    const uint32_t colour = point.DrawColour();
    const PointMarker marker = PointMarkerFor(point.PenWidth);
    switch (marker.Shape) {
    case PointMarker::Pixel:
        canvas.SetPixel(p.X, p.Y, colour);
        break;
    case PointMarker::FourPixels:
        canvas.SetPixel(p.X, p.Y, colour);
        canvas.SetPixel(p.X + 1, p.Y, colour);
        canvas.SetPixel(p.X, p.Y + 1, colour);
        canvas.SetPixel(p.X + 1, p.Y + 1, colour);
        break;
    case PointMarker::Square:
        canvas.SetBrush(colour, BrushStyle::Solid);
        canvas.FillRect(p.X - marker.Offset, p.Y - marker.Offset, p.X + marker.Offset + 1,
                        p.Y + marker.Offset + 1);
        break;
    case PointMarker::Circle:
        // A one-pixel outline: the marker's size must not depend on the shape drawn before.
        canvas.SetPen(colour, 1);
        canvas.SetBrush(colour, BrushStyle::Solid);
        canvas.Ellipse(p.X - marker.Offset, p.Y - marker.Offset, p.X + marker.Offset,
                       p.Y + marker.Offset);
        break;
    }
}

void PaintLine(const TTLine& line, PaintCanvas& canvas, const ShapePixelMap& map) {
    const TPoint a = map(line.X1, line.Y1);
    const TPoint b = map(line.X2, line.Y2);
    canvas.SetPen(line.DrawColour(), line.PenWidth);
    canvas.Line(a.X, a.Y, b.X, b.Y);
}

void PaintCircle(const TTCircle& circle, PaintCanvas& canvas, const ShapePixelMap& map) {
    const TPoint c = map(circle.CenterX, circle.CenterY);
    const int64_t rx = TruncateToPixel(circle.Radius * map.ScaleX);
    const int64_t ry = TruncateToPixel(circle.Radius * map.ScaleY);
    canvas.SetPen(circle.DrawColour(), circle.PenWidth);
    canvas.SetBrush(circle.BrushFg, circle.BrushStyle);
    canvas.Ellipse(ClampPixel(c.X - rx), ClampPixel(c.Y - ry), ClampPixel(c.X + rx),
                   ClampPixel(c.Y + ry));
}

void PaintRectangle(const TTRectangle& rectangle, PaintCanvas& canvas, const ShapePixelMap& map) {
    const TPoint a = map(rectangle.X1, rectangle.Y1);
    const TPoint b = map(rectangle.X2, rectangle.Y2);
    const int l = std::min(a.X, b.X);
    const int r = std::max(a.X, b.X);
    const int t = std::min(a.Y, b.Y);
    const int bottomEdge = std::max(a.Y, b.Y);
    if (rectangle.PenWidth != 0 || rectangle.BrushStyle != BrushStyle::Solid ||
        rectangle.Selected || rectangle.Rounded) {
        canvas.SetPen(rectangle.DrawColour(), rectangle.PenWidth);
        canvas.SetBrush(rectangle.BrushFg, rectangle.BrushStyle);
        if (rectangle.Rounded) {
            const int corner =
                TruncateToPixel(rectangle.CornerRadius * std::min(map.ScaleX, map.ScaleY));
            canvas.RoundRect(l, t, r, bottomEdge, corner, corner);
        } else {
            canvas.Rectangle(l, t, r, bottomEdge);
        }
        return;
    }
    canvas.SetBrush(rectangle.BrushFg, BrushStyle::Solid);
    canvas.FillRect(l, t, r, bottomEdge);
}

void PaintEllipse(const TTEllipse& ellipse, PaintCanvas& canvas, const ShapePixelMap& map) {
    const TPoint a = map(ellipse.X1, ellipse.Y1);
    const TPoint b = map(ellipse.X2, ellipse.Y2);
    canvas.SetPen(ellipse.DrawColour(), ellipse.PenWidth);
    canvas.SetBrush(ellipse.BrushFg, ellipse.BrushStyle);
    canvas.Ellipse(a.X, a.Y, b.X, b.Y);
}

void PaintText(const TTText& text, PaintCanvas& canvas, const ShapePixelMap& map, int clientWidth,
               int clientHeight) {
    if (text.DisplayText.isEmpty())
        return;
    const TPoint anchor = map(text.X, text.Y);
    if (!TextAnchorInReach(anchor.X, anchor.Y, clientWidth, clientHeight))
        return;
    canvas.SetFont(text.FontName, TextPointSize(text.Height), text.Bold, text.Italic);
    canvas.SetFontColour(TextDrawColour(text.DrawColour(), text.Selected, canvas.Background()));
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontOrientation(text.Rotation == 0.0 ? 0 : TruncateToPixel(text.Rotation * 10.0));
    const TPoint offset =
        TextAnchorOffset(text.Align, text.Justify, canvas.TextWidth(text.DisplayText),
                         canvas.TextHeight(text.DisplayText));
    canvas.TextOut(anchor.X + offset.X, anchor.Y + offset.Y, text.DisplayText);
    canvas.SetFontOrientation(0);
}

void PaintPolyline(const TTPolyline& polyline, PaintCanvas& canvas, const ShapePixelMap& map) {
    if (polyline.Points.size() < 2)
        return;
    canvas.SetPen(polyline.DrawColour(), polyline.PenWidth);
    canvas.SetBrush(polyline.BrushFg, polyline.BrushStyle);
    std::vector<TPoint> pixels;
    pixels.reserve(polyline.Points.size());
    for (const TPointF& point : polyline.Points)
        pixels.push_back(map(point.X, point.Y));
    if (polyline.Type == ShapeType::Spline) {
        for (const BezierSegment& segment : SplineSegments(pixels))
            canvas.PolyBezier(segment);
        return;
    }
    if (polyline.Type == ShapeType::ThreePointArc && pixels.size() == 3) {
        canvas.PolyBezier(ThreePointCurve(pixels[0], pixels[1], pixels[2]));
        return;
    }
    if (polyline.Closed && pixels.size() > 2)
        canvas.Polygon(pixels);
    else
        canvas.Polyline(pixels);
}

void PaintArc(const TTArc& arc, PaintCanvas& canvas, const ShapePixelMap& map) {
    canvas.SetPen(arc.DrawColour(), arc.PenWidth);
    canvas.Polyline({map(arc.X1, arc.Y1), map(arc.X2, arc.Y2), map(arc.X3, arc.Y3)});
}

} // namespace

void PaintShape(const TTShape& shape, PaintCanvas& canvas, double left, double right, double top,
                double bottom, int clientWidth, int clientHeight) {
    if (!shape.Visible)
        return;
    const ShapePixelMap map(left, right, top, bottom, clientWidth, clientHeight);
    // The class decides, as for selection and editing: a field, not a cast per shape.
    switch (shape.Class()) {
    case ShapeClass::Point:
        PaintPoint(static_cast<const TTPoint&>(shape), canvas, map);
        break;
    case ShapeClass::Line:
        PaintLine(static_cast<const TTLine&>(shape), canvas, map);
        break;
    case ShapeClass::Circle:
        PaintCircle(static_cast<const TTCircle&>(shape), canvas, map);
        break;
    case ShapeClass::Rectangle:
        PaintRectangle(static_cast<const TTRectangle&>(shape), canvas, map);
        break;
    case ShapeClass::Ellipse:
        PaintEllipse(static_cast<const TTEllipse&>(shape), canvas, map);
        break;
    case ShapeClass::Text:
        PaintText(static_cast<const TTText&>(shape), canvas, map, clientWidth, clientHeight);
        break;
    case ShapeClass::Polyline:
        PaintPolyline(static_cast<const TTPolyline&>(shape), canvas, map);
        break;
    case ShapeClass::Arc:
        PaintArc(static_cast<const TTArc&>(shape), canvas, map);
        break;
    }
}
