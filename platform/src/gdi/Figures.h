// Arcs, pies and chords: the part of the ellipse in a box that lies between
// two rays from its centre, drawn with hard edges by the pixel rules of
// Raster.h (pixel centres decide what belongs to a figure).
#pragma once

#include <cstdint>

#include "Raster.h"

namespace nvplatform {

enum class ArcKind { Arc, Pie, Chord };

struct ArcFigure {
    ArcKind kind = ArcKind::Arc;
    Box box{};               // put in order, as Ellipse's box
    double cx = 0, cy = 0;   // centre of the box, in pixel-edge coordinates
    double from = 0;         // angle of the start ray: atan2 on the screen's axes (y down)
    double sweep = 0;        // counter-clockwise on the screen (decreasing angle), in (0, 2 pi]
    // Directions of the start and end rays, for the sweep test.
    double sx = 0, sy = 0, ex = 0, ey = 0;

    // The figure from the DC call's arguments; rays of the same direction (or
    // a point at the centre) give the whole ellipse.
    static ArcFigure make(ArcKind kind, Box box, int64_t xStart, int64_t yStart, int64_t xEnd, int64_t yEnd);

    bool whole() const;
    // Whether the ray from the centre through (x, y) lies within the sweep
    // (the centre itself does).
    bool withinSweep(double x, double y) const;
    // Where the ray at `angle` meets the ellipse of radii (rx, ry) around the centre.
    void pointAt(double angle, double rx, double ry, double& x, double& y) const;
};

// Fills a pie's sector or a chord's segment with the brush's pixel; narrow
// leaves out the box's last column and row (the NULL pen rule).
void fillArcFigure(const Surface& s, const ArcFigure& figure, bool narrow, uint32_t pixel);
// The pen's part: the curve on the ellipse's border pixels (a band of `width`
// reaching `outward` pixels outside for wider pens, ending along the rays),
// and a pie's two radii or a chord's closing line.
void outlineArcFigure(const Surface& s, const ArcFigure& figure, int64_t width, int64_t outward, uint32_t pixel);

}  // namespace nvplatform
