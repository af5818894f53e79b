/*
 * Draws each marker as its own cairo path about the centre, in the colour set first, and ends it
 * with a fill, or a stroke for the ring, which also clears the path for the next marker.
 */
#include "outputs/figure_marks.hpp"

#include <numbers>

namespace lumova {

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void DrawMarker(cairo_t* cr, Marker marker, double x, double y, double r, const Colour& c) {
    SetColour(cr, c);
    switch (marker) {
        case Marker::kDisc:
            cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            break;
        case Marker::kCircle:
            // Without this, cairo_arc would join a current point left on the path to the arc's
            // start, and the stroke would show that line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            break;
        case Marker::kSquare:
            cairo_rectangle(cr, x - r * 0.9, y - r * 0.9, r * 1.8, r * 1.8);
            cairo_fill(cr);
            break;
        case Marker::kTriangle:
            // Page y grows downwards, so the apex has the smaller y.
            cairo_move_to(cr, x, y - r * 1.15);
            cairo_line_to(cr, x + r * 1.05, y + r * 0.7);
            cairo_line_to(cr, x - r * 1.05, y + r * 0.7);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
}

}  // namespace lumova
