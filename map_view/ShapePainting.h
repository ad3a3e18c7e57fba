#pragma once

class PaintCanvas;
class TTShape;

// Paints the shape for the world window (left, right, top, bottom) shown in a client of the
// given size. Sets the pen, brush and font it needs and leaves them set. A hidden shape draws
// nothing; a selected one draws in red. The shapes themselves know nothing of painting, so that
// the map model and its files need no painter.
void PaintShape(const TTShape& shape, PaintCanvas& canvas, double left, double right, double top,
                double bottom, int clientWidth, int clientHeight);
