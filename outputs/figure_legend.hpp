#pragma once
// A legend of the degree figure: its entries (a key, then lines of markup) laid out by pango in
// a box, and the box drawn with cairo where outputs/figure_legend_place puts it.

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "outputs/figure_axes.hpp"
#include "outputs/figure_legend_place.hpp"
#include "outputs/figure_marks.hpp"
#include "outputs/figure_text.hpp"

namespace lumova {

// What a legend entry shows before its text.
struct LegendKey {
    enum class Kind { kMarker, kLine, kMarkedLine, kBar } kind = Kind::kMarker;
    Colour colour = kInk;
    Marker marker = Marker::kDisc;
    std::vector<double> dashes;
};

struct LegendEntry {
    std::optional<LegendKey> key;  // none: a line of text alone
    std::string markup;
};

class Legend {
  public:
    Legend(const TextSetter& text, std::vector<LegendEntry> entries);

    // The box's size: the widest entry and the entries' heights, with 3 points of padding.
    LegendSize Size() const { return {width_, height_}; }

    // The box at `box`: a white, slightly translucent ground, a grey edge, each entry's key
    // beside its first line.
    void Draw(cairo_t* cr, const FigureRect& box) const;

  private:
    const TextSetter& text_;
    std::vector<LegendEntry> entries_;
    std::vector<TextSetter::Block> blocks_;
    double line_height_;
    double width_ = 0.0;
    double height_ = 0.0;
};

}  // namespace lumova
