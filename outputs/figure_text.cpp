/*
 * Lays out markup with pango in blocks that can be measured, and paints them on one cairo context.
 * TextSetter owns a font map and a pango context with fixed options, and Lay hands that context to
 * each block. A caller lays a block, uses its width and height to plan the page, then passes it to
 * Show, which anchors and paints it.
 */
#include "outputs/figure_text.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace lumova {
namespace {

// The block's logical extent, width and height in points.
std::pair<double, double> Extent(PangoLayout* layout) {
    // The logical box, not the ink, so a line's height does not depend on which letters it holds.
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE,
            static_cast<double>(logical.height) / PANGO_SCALE};
}

}  // namespace

TextSetter::TextSetter(cairo_t* cr) : cr_(cr) {
    // The font map and the context are references owned by this object, released in its
    // destructor.
    font_map_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(font_map_);
    pango_cairo_context_set_resolution(context_, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context_, options);
    // The pango context keeps a copy of the options, so these can go.
    cairo_font_options_destroy(options);
    pango_context_set_language(context_, pango_language_from_string("en"));
    pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
    pango_cairo_update_context(cr_, context_);
}

TextSetter::~TextSetter() {
    g_object_unref(context_);
    g_object_unref(font_map_);
}

TextSetter::Block::Block(PangoContext* context, std::string_view markup, double size, bool bold)
    : layout_(pango_layout_new(context)) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "DejaVu Sans");
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // At 72 units an inch a point is a unit of the page.
    pango_font_description_set_size(font, static_cast<int>(std::lround(size * PANGO_SCALE)));
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    // The length is passed, so the view needs no terminating null.
    pango_layout_set_markup(layout_, markup.data(), static_cast<int>(markup.size()));
}

// The source is left with a null layout, so its destructor releases nothing; it must not be
// measured or shown afterwards.
TextSetter::Block::Block(Block&& other) noexcept : layout_(std::exchange(other.layout_, nullptr)) {}

TextSetter::Block::~Block() {
    if (layout_ != nullptr) g_object_unref(layout_);
}

double TextSetter::Block::width() const { return Extent(layout_).first; }

double TextSetter::Block::height() const { return Extent(layout_).second; }

void TextSetter::Show(const Block& block, double x, double y, double align_x, double align_y,
                      const Colour& colour, bool turned) const {
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // Turning after the translation keeps (x, y) as the pivot, and makes the alignment offsets
    // below run along the turned text.
    if (turned) cairo_rotate(cr_, -std::numbers::pi / 2.0);
    cairo_move_to(cr_, -align_x * block.width(), -align_y * block.height());
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    // The matrix has changed since the block was laid out, so the context takes the new one and
    // the layout is told to follow it before it is painted.
    pango_cairo_update_context(cr_, context_);
    pango_layout_context_changed(block.layout());
    pango_cairo_show_layout(cr_, block.layout());
    cairo_restore(cr_);
}

}  // namespace lumova
