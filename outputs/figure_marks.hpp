#pragma once
// The degree figure's markers, drawn with cairo: the data's discs, the rings at the fits' xmin
// and the models' squares and triangles, in the legends as in the panels.

#include <cairo.h>

#include "outputs/figure_style.hpp"

namespace lumova {

void SetColour(cairo_t* cr, const Colour& c);

enum class Marker { kDisc, kCircle, kSquare, kTriangle };

// A marker of radius about `r` centred on (x, y), filled (a ring is stroked 0.7 wide).
void DrawMarker(cairo_t* cr, Marker marker, double x, double y, double r, const Colour& c);

}  // namespace lumova
