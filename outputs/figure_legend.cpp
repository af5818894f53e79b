/*
 * Measures a legend when it is built and paints it later into a box the caller has placed. The
 * constructor lays out each entry's markup once, and drawing reuses those blocks, so entries and
 * blocks must keep the same order and length. Sizes come from the same padding, key width and gap
 * that drawing steps by, so a change to one side must be made in the other.
 */
#include "outputs/figure_legend.hpp"

#include <algorithm>
#include <utility>

namespace lumova {
namespace {

constexpr double kPad = 3.0;
constexpr double kKeyWidth = 12.0;
constexpr double kGap = 3.0;

// Here y is the key's vertical centre, not its top. The save and restore keep the key's colour,
// line width and dashes from leaking into what is drawn next.
void DrawKey(cairo_t* cr, const LegendKey& key, double x, double y, double w) {
    cairo_save(cr);
    switch (key.kind) {
        case LegendKey::Kind::kMarker:
            DrawMarker(cr, key.marker, x + w / 2.0, y, 1.6, key.colour);
            break;
        case LegendKey::Kind::kLine:
        case LegendKey::Kind::kMarkedLine:
            SetColour(cr, key.colour);
            cairo_set_line_width(cr, 1.1);
            cairo_set_dash(cr, key.dashes.data(), static_cast<int>(key.dashes.size()), 0.0);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + w, y);
            cairo_stroke(cr);
            // Dashes are cleared before the marker, so that any outline it strokes is solid.
            cairo_set_dash(cr, nullptr, 0, 0.0);
            if (key.kind == LegendKey::Kind::kMarkedLine) {
                DrawMarker(cr, key.marker, x + w / 2.0, y, 1.7, key.colour);
            }
            break;
        case LegendKey::Kind::kBar:
            cairo_rectangle(cr, x + 1.5, y - 3.0, w - 3.0, 6.0);
            SetColour(cr, kBarFill);
            // The path is kept after the fill so that the edge follows the same rectangle.
            cairo_fill_preserve(cr);
            SetColour(cr, kBarEdge);
            cairo_set_line_width(cr, 0.4);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

}  // namespace

Legend::Legend(const TextSetter& text, std::vector<LegendEntry> entries)
    : text_(text), entries_(std::move(entries)), line_height_(text.Lay("X", kLegendSize).height()) {
    for (const LegendEntry& entry : entries_) {
        blocks_.push_back(text.Lay(entry.markup, kLegendSize));
        // Text without a key starts at the left padding, so it needs no key room. A keyed text 60
        // points wide needs 12 + 3 + 60 = 75, and 81 with both paddings.
        const double key_room = entry.key ? kKeyWidth + kGap : 0.0;
        width_ = std::max(width_, key_room + blocks_.back().width());
        height_ += blocks_.back().height();
    }
    width_ += 2 * kPad;
    height_ += 2 * kPad;
}

void Legend::Draw(cairo_t* cr, const FigureRect& box) const {
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    // The slightly transparent white lets what lies under the box show faintly.
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, kAxisGrey);
    cairo_set_line_width(cr, 0.4);
    cairo_stroke(cr);
    double y = box.y + kPad;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        double x = box.x + kPad;
        if (entries_[i].key) {
            // The key stands beside the entry's first line.
            DrawKey(cr, *entries_[i].key, x, y + line_height_ / 2.0, kKeyWidth);
            x += kKeyWidth + kGap;
        }
        text_.Show(blocks_[i], x, y, 0.0, 0.0, kInk);
        // Advancing by the block's own height leaves room for an entry of several lines.
        y += blocks_[i].height();
    }
}

}  // namespace lumova
