#include "drawing_io/BlockDeflater.h"
#include "drawing_io/ProjectFile.h"
#include "drawing_io/ProjectFileText.h"

#include "canvas/CanvasModel.h"
#include "canvas/TTArc.h"
#include "canvas/TTCircle.h"
#include "canvas/TTEllipse.h"
#include "canvas/TTLine.h"
#include "canvas/TTPoint.h"
#include "canvas/TTPolyline.h"
#include "canvas/TTRectangle.h"
#include "canvas/TTText.h"

#include "platform/AtomicFileWriter.h"
#include "platform/Clock.h"
#include "platform/NumberText.h"

#include <QFile>

#include <charconv>
#include <new>
#include <vector>

namespace {

// The text of about this many bytes makes one block of the compressed stream: large enough
// that the blocks' seams cost nothing worth counting, small enough that a map of a few
// thousand shapes already keeps several cores busy.
constexpr size_t BlockTextBytes = 512 * 1024;

void Real(std::string& out, double value) {
    out += ' ';
    AppendPrintfFixed(out, value, 6);
}

void Integer(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out += ' ';
    out.append(buffer, result.ptr);
}

// Colours are written as the signed 32-bit value they are stored as.
void Colour(std::string& out, uint32_t colour) {
    Integer(out, static_cast<int32_t>(colour));
}

void Pen(std::string& out, const TTShape& shape) {
    Integer(out, shape.LayerId);
    Colour(out, shape.PenFg);
    Integer(out, shape.PenWidth);
}

// The font name is one word; a name the reader would split or miss is written as "0", the
// reader's "no font name", so that the text after it stays in place.
void FontName(std::string& out, const QString& name) {
    out += ' ';
    const bool oneWord = !name.isEmpty() && !name.contains(QLatin1Char(' ')) &&
                         !name.contains(QLatin1Char('\t')) && !name.contains(QLatin1Char('\r')) &&
                         !name.contains(QLatin1Char('\n'));
    if (oneWord)
        AppendFileText(out, name);
    else
        out += '0';
}

std::string Stamp(const LocalDateTime& t) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond / 10);
    return buffer;
}

// One record for a shape; false for a shape the format has no record for.
bool AppendShape(std::string& out, const TTShape& shape) {
    const int type = shape.Type;
    switch (shape.Class()) {
    case ShapeClass::Line: {
        if (type != ShapeType::Line)
            return false;
        const auto& line = static_cast<const TTLine&>(shape);
        out += "LINE";
        Real(out, line.X1);
        Real(out, line.Y1);
        Real(out, line.X2);
        Real(out, line.Y2);
        Pen(out, shape);
        break;
    }
    case ShapeClass::Circle: {
        if (type != ShapeType::Circle)
            return false;
        const auto& circle = static_cast<const TTCircle&>(shape);
        out += "CIRCLE";
        Real(out, circle.CenterX);
        Real(out, circle.CenterY);
        Real(out, circle.Radius);
        Pen(out, shape);
        break;
    }
    case ShapeClass::Point: {
        if (type != ShapeType::Point)
            return false;
        const auto& point = static_cast<const TTPoint&>(shape);
        out += "POINT";
        Real(out, point.X);
        Real(out, point.Y);
        Pen(out, shape);
        Real(out, point.Z);
        break;
    }
    case ShapeClass::Text: {
        if (type != ShapeType::Text)
            return false;
        const auto& text = static_cast<const TTText&>(shape);
        out += "TEXT";
        Real(out, text.X);
        Real(out, text.Y);
        Integer(out, shape.LayerId);
        Integer(out, text.FontIndex);
        Colour(out, shape.PenFg);
        Real(out, text.Height);
        Real(out, text.Rotation);
        Integer(out, text.Bold ? 1 : 0);
        Integer(out, text.Italic ? 1 : 0);
        FontName(out, text.FontName);
        out += ' ';
        AppendFileText(out, text.DisplayText);
        break;
    }
    case ShapeClass::Polyline: {
        const auto& polyline = static_cast<const TTPolyline&>(shape);
        if (type == ShapeType::Spline)
            out += "SPLINE";
        else if (type == ShapeType::ThreePointArc)
            out += "ARC3P";
        else if (type == ShapeType::Polyline || type == ShapeType::Polygon)
            out += polyline.Closed ? "POLYGON" : "POLYLINE";
        else
            return false;
        Integer(out, shape.LayerId);
        Integer(out, static_cast<int64_t>(polyline.Points.size()));
        Colour(out, shape.PenFg);
        Integer(out, shape.PenWidth);
        for (const TPointF& vertex : polyline.Points) {
            out += '\n';
            AppendPrintfFixed(out, vertex.X, 6);
            Real(out, vertex.Y);
        }
        break;
    }
    case ShapeClass::Rectangle: {
        if (type != ShapeType::Rectangle)
            return false;
        const auto& rectangle = static_cast<const TTRectangle&>(shape);
        out += "RECTANGLE";
        Real(out, rectangle.X1);
        Real(out, rectangle.Y1);
        Real(out, rectangle.X2);
        Real(out, rectangle.Y2);
        Pen(out, shape);
        Colour(out, shape.BrushFg);
        Integer(out, shape.BrushStyle);
        Real(out, rectangle.ExtraValue);
        break;
    }
    case ShapeClass::Ellipse: {
        if (type != ShapeType::Ellipse && type != ShapeType::EllipseTool)
            return false;
        const auto& ellipse = static_cast<const TTEllipse&>(shape);
        out += "ELLIPSE";
        Real(out, ellipse.X1);
        Real(out, ellipse.Y1);
        Real(out, ellipse.X2);
        Real(out, ellipse.Y2);
        Pen(out, shape);
        break;
    }
    case ShapeClass::Arc: {
        // The arc made by the drawing operation and by the reader: without its own record it
        // would be lost at every save.
        if (type != ShapeType::ThreePointArc)
            return false;
        const auto& arc = static_cast<const TTArc&>(shape);
        out += "ARC";
        Real(out, arc.X1);
        Real(out, arc.Y1);
        Real(out, arc.X2);
        Real(out, arc.Y2);
        Real(out, arc.X3);
        Real(out, arc.Y3);
        Pen(out, shape);
        break;
    }
    }
    out += '\n';
    return true;
}

// About the bytes of a shape's record: enough to cut the text into blocks of about the same
// size without writing it twice.
size_t EstimatedRecordBytes(const TTShape& shape) {
    constexpr size_t RecordBytes = 96;
    constexpr size_t VertexBytes = 32;
    switch (shape.Class()) {
    case ShapeClass::Polyline:
        return RecordBytes + VertexBytes * static_cast<const TTPolyline&>(shape).Points.size();
    case ShapeClass::Text: {
        const auto& text = static_cast<const TTText&>(shape);
        // Three bytes of UTF-8 at most for each character of the text and the font name.
        return RecordBytes +
               3 * static_cast<size_t>(text.DisplayText.size() + text.FontName.size());
    }
    default:
        return RecordBytes;
    }
}

std::string LineTooLong(const char* what) {
    return std::string(what) + " is longer than " + std::to_string(DrawingFileMaxLineBytes >> 20) +
           " MiB, more than a project file can hold; nothing was saved";
}

// The text of the project file, in blocks: the first holds the heading, the world window and
// the layers; each other a run of shapes in paint order.
class ProjectTextBlocks {
public:
    explicit ProjectTextBlocks(const CanvasModel& canvas)
        : canvas_(canvas), stamp_(Stamp(Clock::now())) {
        const auto& shapes = canvas.Shapes;
        size_t bytes = 0;
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (bytes >= BlockTextBytes) {
                starts_.push_back(i);
                estimates_.push_back(bytes);
                bytes = 0;
            }
            bytes += EstimatedRecordBytes(*shapes[i]);
        }
        if (!shapes.empty()) {
            starts_.push_back(shapes.size());
            estimates_.push_back(bytes);
        }
        skipped_ = std::vector<size_t>(Count(), 0);
    }

    size_t Count() const { return starts_.size(); }
    size_t SkippedShapes() const {
        size_t skipped = 0;
        for (const size_t count : skipped_)
            skipped += count;
        return skipped;
    }

    // Called for different blocks at once from the deflate's threads.
    bool Make(size_t index, std::string& out, std::string& error) {
        if (index == 0)
            return Head(out, error);
        out.reserve(estimates_[index - 1] + estimates_[index - 1] / 4);
        const auto& shapes = canvas_.Shapes;
        for (size_t i = starts_[index - 1]; i < starts_[index]; ++i) {
            const TTShape& shape = *shapes[i];
            // A coordinate that is not finite would be written as "nan" and refused on reading.
            if (!shape.IsFinite()) {
                ++skipped_[index];
                continue;
            }
            const size_t before = out.size();
            if (!AppendShape(out, shape))
                out.resize(before);
            // What is saved must open again: a record line longer than the reader takes would
            // refuse the whole file, every other shape with it.
            const size_t recordEnd = out.find('\n', before);
            if (recordEnd != std::string::npos && recordEnd - before > DrawingFileMaxLineBytes) {
                error = LineTooLong("a text of the drawing");
                return false;
            }
        }
        return true;
    }

private:
    bool Head(std::string& out, std::string& error) const {
        out += "# Tavrin Helm Suite - WJT\n# Written by Tavrin SD\n# Created on: ";
        out += stamp_;
        out += "\n#\nWORLD";
        Real(out, canvas_.PlanWorldLeft);
        Real(out, canvas_.PlanWorldRight);
        Real(out, canvas_.PlanWorldBottom);
        Real(out, canvas_.PlanWorldTop);
        out += '\n';
        for (const auto& layer : canvas_.Layers) {
            const size_t before = out.size();
            out += "LAYER ";
            AppendFileText(out, layer->Name);
            if (out.size() - before > DrawingFileMaxLineBytes) {
                error = LineTooLong("a layer name");
                return false;
            }
            out += '\n';
        }
        return true;
    }

    const CanvasModel& canvas_;
    const std::string stamp_;
    // Block k (from 1) holds the shapes from starts_[k - 1] up to starts_[k].
    std::vector<size_t> starts_{0};
    std::vector<size_t> estimates_;
    std::vector<size_t> skipped_;
};

ProjectFileResult Save(const CanvasModel& canvas, const std::string& path) {
    ProjectFileResult result;
    AtomicFileWriter file(path);
    if (!file.Open() || !file.Write("WJT1")) {
        result.Reason = file.Error();
        return result;
    }
    ProjectTextBlocks text(canvas);
    std::string error;
    const bool deflated = BlockDeflater::Run(
        text.Count(),
        [&text](size_t index, std::string& out, std::string& why) {
            return text.Make(index, out, why);
        },
        [&file](std::string_view bytes) { return file.Write(bytes); }, error);
    if (!deflated || !file.Commit()) {
        result.Reason = error.empty() ? file.Error() : error;
        return result;
    }
    result.SkippedShapes = text.SkippedShapes();
    result.Ok = true;
    return result;
}

} // namespace

ProjectFileResult CadSave(const CanvasModel& canvas, const QString& fileName, int) {
    try {
        return Save(canvas, QFile::encodeName(fileName).toStdString());
    } catch (const std::bad_alloc&) {
        ProjectFileResult result;
        result.Reason = "there is not enough memory to write the drawing";
        return result;
    }
}
