#pragma once
// The degree figure's text, laid out by pango on the page's cairo context: one context for the
// whole page, DejaVu Sans, 72 units an inch (a point is a unit of the page), no hinting (so
// that the layout is the same on every surface), language "en". Text is pango markup
// (outputs/figure_markup).

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "outputs/figure_style.hpp"

namespace lumova {

class TextSetter {
  public:
    explicit TextSetter(cairo_t* cr);
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;
    ~TextSetter();

    // A laid-out text, for measuring before it is shown.
    class Block {
      public:
        Block(PangoContext* context, std::string_view markup, double size, bool bold);
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Block(Block&& other) noexcept;
        Block& operator=(Block&&) = delete;
        ~Block();
        double width() const;
        double height() const;
        PangoLayout* layout() const { return layout_; }

      private:
        PangoLayout* layout_;
    };

    Block Lay(std::string_view markup, double size, bool bold = false) const {
        return {context_, markup, size, bold};
    }

    // Shows `block` with its box's point (x + align_x * width, y + align_y * height) at (x, y):
    // 0 is the left or top edge, 0.5 the middle, 1 the right or bottom edge. `turned` sets it
    // upwards, a quarter turn to the left, about (x, y).
    void Show(const Block& block, double x, double y, double align_x, double align_y,
              const Colour& colour, bool turned = false) const;

  private:
    cairo_t* cr_;
    PangoFontMap* font_map_ = nullptr;
    PangoContext* context_ = nullptr;
};

}  // namespace lumova
