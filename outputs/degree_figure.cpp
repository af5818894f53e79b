#include "outputs/degree_figure.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace lumova {
namespace {

// ---- Numbers -------------------------------------------------------------------------------

// Sub- and superscripts for the sizes of the legends and tick labels. Pango 1.50's own <sub> and
// <sup> scale the text by a font size that an explicit resolution throws off; a smaller size
// and a rise in pango units (1/1024 of a point) do not.
constexpr std::string_view kSubscript = "<span size=\"smaller\" rise=\"-1100\">";
constexpr std::string_view kSuperscript = "<span size=\"smaller\" rise=\"2600\">";
constexpr std::string_view kSpanEnd = "</span>";

std::string Subscript(std::string_view markup) {
    return std::string(kSubscript).append(markup).append(kSpanEnd);
}

std::string Superscript(std::string_view markup) {
    return std::string(kSuperscript).append(markup).append(kSpanEnd);
}

// `text` with each '-' as U+2212, the minus of typeset numbers.
std::string WithMinusSigns(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '-') {
            out += "\u2212";
        } else {
            out += c;
        }
    }
    return out;
}

// `value` with `digits` significant digits, '.' as the point whatever the locale (to_chars does
// not read it), as pango markup: an exponent form becomes 1.5×10 with 7 raised.
std::string NumberMarkup(double value, int digits) {
    if (!std::isfinite(value)) return "\u2014";
    std::array<char, 64> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, digits);
    const std::string_view plain(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
    const std::size_t e = plain.find('e');
    if (e == std::string_view::npos) return WithMinusSigns(plain);
    // "e+07" or "e-05": the exponent as a whole number.
    std::string_view digits_after = plain.substr(e + 1);
    if (!digits_after.empty() && digits_after.front() == '+') digits_after.remove_prefix(1);
    int exponent = 0;
    std::from_chars(digits_after.data(), digits_after.data() + digits_after.size(), exponent);
    std::array<char, 16> power;
    const auto written = std::to_chars(power.data(), power.data() + power.size(), exponent);
    const std::string_view power_text(power.data(),
                                      static_cast<std::size_t>(written.ptr - power.data()));
    return WithMinusSigns(plain.substr(0, e)) + "\u00d710" +
           Superscript(WithMinusSigns(power_text));
}

std::string IntegerText(std::int64_t value) {
    std::array<char, 24> text;
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// A tick label of a log axis: 10^k plainly from 0.001 to 10000, as a power beyond.
std::string PowerOfTenMarkup(int exponent) {
    if (exponent >= -3 && exponent <= 4) return NumberMarkup(std::pow(10.0, exponent), 6);
    return "10" + Superscript(WithMinusSigns(IntegerText(exponent)));
}

// ---- Colours and sizes ---------------------------------------------------------------------

struct Colour {
    double r, g, b;
};

// A palette that stays apart for the common colour-vision deficiencies.
constexpr Colour kInk{0.0, 0.0, 0.0};
constexpr Colour kAxisGrey{0.35, 0.35, 0.35};
constexpr Colour kGridGrey{0.90, 0.90, 0.90};
constexpr Colour kBarFill{0.80, 0.80, 0.80};
constexpr Colour kBarEdge{0.45, 0.45, 0.45};
constexpr Colour kPowerLaw{0.835, 0.369, 0.0};     // vermillion
constexpr Colour kTail{0.0, 0.620, 0.451};         // bluish green
constexpr Colour kBinomial{0.0, 0.447, 0.698};     // blue
constexpr Colour kPoisson{0.902, 0.624, 0.0};      // orange
constexpr Colour kExponential{0.8, 0.475, 0.655};  // reddish purple

constexpr double kTitleSize = 8.0;
constexpr double kLabelSize = 7.0;
constexpr double kTickSize = 6.3;
constexpr double kLegendSize = 6.0;
constexpr double kNoteSize = 6.5;

// ---- Text through pango ---------------------------------------------------------------------

// One pango context for the whole page: DejaVu Sans, 72 units an inch (a point is a unit of
// the page), no hinting (so that the layout is the same on every surface), language "en".
class TextSetter {
  public:
    explicit TextSetter(cairo_t* cr) : cr_(cr) {
        font_map_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(font_map_);
        pango_cairo_context_set_resolution(context_, 72.0);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_language(context_, pango_language_from_string("en"));
        pango_context_set_base_dir(context_, PANGO_DIRECTION_LTR);
        pango_cairo_update_context(cr_, context_);
    }
    TextSetter(const TextSetter&) = delete;
    TextSetter& operator=(const TextSetter&) = delete;
    ~TextSetter() {
        g_object_unref(context_);
        g_object_unref(font_map_);
    }

    // A laid-out text, for measuring before it is shown.
    class Block {
      public:
        Block(PangoContext* context, std::string_view markup, double size, bool bold)
            : layout_(pango_layout_new(context)) {
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family(font, "DejaVu Sans");
            pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            // At 72 units an inch a point is a unit of the page.
            pango_font_description_set_size(font,
                                            static_cast<int>(std::lround(size * PANGO_SCALE)));
            pango_layout_set_font_description(layout_, font);
            pango_font_description_free(font);
            pango_layout_set_markup(layout_, markup.data(), static_cast<int>(markup.size()));
        }
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        Block(Block&& other) noexcept : layout_(std::exchange(other.layout_, nullptr)) {}
        Block& operator=(Block&&) = delete;
        ~Block() {
            if (layout_ != nullptr) g_object_unref(layout_);
        }
        double width() const { return Extent().first; }
        double height() const { return Extent().second; }
        PangoLayout* layout() const { return layout_; }

      private:
        std::pair<double, double> Extent() const {
            PangoRectangle logical;
            pango_layout_get_extents(layout_, nullptr, &logical);
            return {static_cast<double>(logical.width) / PANGO_SCALE,
                    static_cast<double>(logical.height) / PANGO_SCALE};
        }
        PangoLayout* layout_;
    };

    Block Lay(std::string_view markup, double size, bool bold = false) const {
        return {context_, markup, size, bold};
    }

    // Shows `block` with its box's point (x + align_x * width, y + align_y * height) at (x, y):
    // 0 is the left or top edge, 0.5 the middle, 1 the right or bottom edge. `turned` sets it
    // upwards, a quarter turn to the left, about (x, y).
    void Show(const Block& block, double x, double y, double align_x, double align_y,
              const Colour& colour, bool turned = false) const {
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        if (turned) cairo_rotate(cr_, -std::numbers::pi / 2.0);
        cairo_move_to(cr_, -align_x * block.width(), -align_y * block.height());
        cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
        pango_cairo_update_context(cr_, context_);
        pango_layout_context_changed(block.layout());
        pango_cairo_show_layout(cr_, block.layout());
        cairo_restore(cr_);
    }

  private:
    cairo_t* cr_;
    PangoFontMap* font_map_ = nullptr;
    PangoContext* context_ = nullptr;
};

// ---- Axes and panels -------------------------------------------------------------------------

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double Overlap(const Rect& o) const {
        const double dx = std::min(x + w, o.x + o.w) - std::max(x, o.x);
        const double dy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
        return dx > 0 && dy > 0 ? dx * dy : 0.0;
    }
};

struct Tick {
    double value;
    std::string label;  // empty for a minor tick
};

struct Axis {
    double lo = 0, hi = 1;
    bool log = false;
    std::vector<Tick> ticks;

    double Fraction(double v) const {
        if (log) return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
        return (v - lo) / (hi - lo);
    }
};

// A log axis over [lo, hi]: a tick at each multiple 1..9 of a power of ten inside, labelled at
// the powers of ten when three or more are inside, else also at the multiples 2 and 5, and at
// every multiple when that still gives fewer than three labels.
Axis LogAxis(double lo, double hi) {
    Axis axis;
    axis.lo = lo;
    axis.hi = hi;
    axis.log = true;
    const int first = static_cast<int>(std::floor(std::log10(lo)));
    const int last = static_cast<int>(std::ceil(std::log10(hi)));
    const auto inside = [&](double v) { return v >= lo * (1 - 1e-12) && v <= hi * (1 + 1e-12); };
    const auto count_inside = [&](std::initializer_list<int> multiples) {
        int count = 0;
        for (int k = first; k <= last; ++k) {
            for (const int m : multiples) count += inside(m * std::pow(10.0, k)) ? 1 : 0;
        }
        return count;
    };
    std::array<bool, 10> labelled{};
    labelled[1] = true;
    if (count_inside({1}) < 3) {
        labelled[2] = labelled[5] = true;
        if (count_inside({1, 2, 5}) < 3) labelled.fill(true);
    }
    for (int k = first; k <= last; ++k) {
        for (int m = 1; m <= 9; ++m) {
            const double v = m * std::pow(10.0, k);
            if (!inside(v)) continue;
            std::string label;
            if (labelled[static_cast<std::size_t>(m)]) {
                if (k >= -3 && k <= 4) {
                    label = NumberMarkup(v, 6);
                } else {
                    label = m == 1 ? PowerOfTenMarkup(k)
                                   : IntegerText(m) + "\u00d7" + PowerOfTenMarkup(k);
                }
            }
            axis.ticks.push_back({v, label});
        }
    }
    return axis;
}

// A step of 1, 2 or 5 times a power of ten giving about `target` intervals over `span`, at
// least `floor_step`.
double NiceStep(double span, double target, double floor_step) {
    const double raw = span / target;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw) break;
    }
    return std::max(step, floor_step);
}

// A linear axis over [lo, hi] with labelled ticks at the multiples of `step` inside.
Axis LinearAxis(double lo, double hi, double step) {
    Axis axis;
    axis.lo = lo;
    axis.hi = hi;
    const double first = std::ceil(lo / step - 1e-9);
    for (double k = first; k * step <= hi + step * 1e-9; k += 1.0) {
        const double v = k * step;
        axis.ticks.push_back({v, NumberMarkup(std::abs(v) < step * 1e-9 ? 0.0 : v, 6)});
    }
    return axis;
}

struct Panel {
    Rect area;  // the plotting area on the page
    Axis x, y;

    double X(double v) const { return area.x + x.Fraction(v) * area.w; }
    double Y(double v) const { return area.y + area.h - y.Fraction(v) * area.h; }
};

void SetColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The frame, grid, ticks, tick labels, axis labels and title of a panel.
void DrawFrame(cairo_t* cr, const TextSetter& text, const Panel& panel, std::string_view title,
               std::string_view x_label, std::string_view y_label) {
    const Rect& a = panel.area;
    cairo_set_line_width(cr, 0.4);
    SetColour(cr, kGridGrey);
    for (const Tick& tick : panel.x.ticks) {
        if (tick.label.empty()) continue;
        cairo_move_to(cr, panel.X(tick.value), a.y);
        cairo_line_to(cr, panel.X(tick.value), a.y + a.h);
    }
    for (const Tick& tick : panel.y.ticks) {
        if (tick.label.empty()) continue;
        cairo_move_to(cr, a.x, panel.Y(tick.value));
        cairo_line_to(cr, a.x + a.w, panel.Y(tick.value));
    }
    cairo_stroke(cr);

    SetColour(cr, kAxisGrey);
    cairo_set_line_width(cr, 0.6);
    cairo_rectangle(cr, a.x, a.y, a.w, a.h);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 0.5);
    for (const Tick& tick : panel.x.ticks) {
        const double length = tick.label.empty() ? 1.8 : 3.0;
        cairo_move_to(cr, panel.X(tick.value), a.y + a.h);
        cairo_line_to(cr, panel.X(tick.value), a.y + a.h + length);
    }
    for (const Tick& tick : panel.y.ticks) {
        const double length = tick.label.empty() ? 1.8 : 3.0;
        cairo_move_to(cr, a.x, panel.Y(tick.value));
        cairo_line_to(cr, a.x - length, panel.Y(tick.value));
    }
    cairo_stroke(cr);

    for (const Tick& tick : panel.x.ticks) {
        if (tick.label.empty()) continue;
        text.Show(text.Lay(tick.label, kTickSize), panel.X(tick.value), a.y + a.h + 3.8, 0.5, 0.0,
                  kInk);
    }
    double widest = 0.0;
    for (const Tick& tick : panel.y.ticks) {
        if (tick.label.empty()) continue;
        const TextSetter::Block label = text.Lay(tick.label, kTickSize);
        widest = std::max(widest, label.width());
        text.Show(label, a.x - 4.5, panel.Y(tick.value), 1.0, 0.5, kInk);
    }
    text.Show(text.Lay(x_label, kLabelSize), a.x + a.w / 2.0, a.y + a.h + 12.5, 0.5, 0.0, kInk);
    text.Show(text.Lay(y_label, kLabelSize), a.x - 6.5 - widest, a.y + a.h / 2.0, 0.5, 1.0, kInk,
              true);
    text.Show(text.Lay(title, kTitleSize, true), a.x + a.w / 2.0, 5.0, 0.5, 0.0, kInk);
}

enum class Marker { kDisc, kCircle, kSquare, kTriangle };

void DrawMarker(cairo_t* cr, Marker marker, double x, double y, double r, const Colour& c) {
    SetColour(cr, c);
    switch (marker) {
        case Marker::kDisc:
            cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            break;
        case Marker::kCircle:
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
            cairo_move_to(cr, x, y - r * 1.15);
            cairo_line_to(cr, x + r * 1.05, y + r * 0.7);
            cairo_line_to(cr, x - r * 1.05, y + r * 0.7);
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
}

// What the legend should not hide: a point, a bar or a line of the data, or a guide line, which
// the legend hides rather than the data.
struct Obstacle {
    Rect area;
    bool guide = false;
};

// How much of the data and of the guides a legend's box hides.
struct Hidden {
    double data = 0.0;
    double guides = 0.0;
    bool LessThan(const Hidden& other) const {
        constexpr double kTolerance = 1e-9;
        if (data < other.data - kTolerance) return true;
        if (data > other.data + kTolerance) return false;
        return guides < other.guides - kTolerance;
    }
};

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
            cairo_set_dash(cr, nullptr, 0, 0.0);
            if (key.kind == LegendKey::Kind::kMarkedLine) {
                DrawMarker(cr, key.marker, x + w / 2.0, y, 1.7, key.colour);
            }
            break;
        case LegendKey::Kind::kBar:
            cairo_rectangle(cr, x + 1.5, y - 3.0, w - 3.0, 6.0);
            SetColour(cr, kBarFill);
            cairo_fill_preserve(cr);
            SetColour(cr, kBarEdge);
            cairo_set_line_width(cr, 0.4);
            cairo_stroke(cr);
            break;
    }
    cairo_restore(cr);
}

// A legend's entries laid out in a box, to be placed in a corner of a panel.
class Legend {
  public:
    Legend(const TextSetter& text, std::vector<LegendEntry> entries)
        : text_(text),
          entries_(std::move(entries)),
          line_height_(text.Lay("X", kLegendSize).height()) {
        for (const LegendEntry& entry : entries_) {
            blocks_.push_back(text.Lay(entry.markup, kLegendSize));
            const double key_room = entry.key ? kKeyWidth + kGap : 0.0;
            width_ = std::max(width_, key_room + blocks_.back().width());
            height_ += blocks_.back().height();
        }
        width_ += 2 * kPad;
        height_ += 2 * kPad;
    }

    // The box in the corner of `area` that hides the least of `obstacles`, the data first,
    // and how much it hides; ties go to the earlier corner of `corners` (0 top left, 1 top
    // right, 2 bottom left, 3 bottom right).
    std::pair<Rect, Hidden> Place(const Rect& area, const std::vector<Obstacle>& obstacles,
                                  const std::array<int, 4>& corners) const {
        std::optional<std::pair<Rect, Hidden>> best;
        for (const int corner : corners) {
            const double x = corner % 2 == 0 ? area.x + kInset : area.x + area.w - kInset - width_;
            const double y = corner < 2 ? area.y + kInset : area.y + area.h - kInset - height_;
            const Rect box{x, y, width_, height_};
            Hidden hidden;
            for (const Obstacle& o : obstacles) {
                (o.guide ? hidden.guides : hidden.data) += box.Overlap(o.area);
            }
            if (!best || hidden.LessThan(best->second)) best = {box, hidden};
        }
        return *best;
    }

    void Draw(cairo_t* cr, const Rect& box) const {
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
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
            y += blocks_[i].height();
        }
    }

  private:
    static constexpr double kPad = 3.0;
    static constexpr double kKeyWidth = 12.0;
    static constexpr double kGap = 3.0;
    static constexpr double kInset = 3.0;

    const TextSetter& text_;
    std::vector<LegendEntry> entries_;
    std::vector<TextSetter::Block> blocks_;
    double line_height_;
    double width_ = 0.0;
    double height_ = 0.0;
};

// A point of the data as an obstacle for the legend.
Obstacle Around(double x, double y, double r, bool guide = false) {
    return {{x - r, y - r, 2 * r, 2 * r}, guide};
}

// The points every 3 units along the segment from (x0, y0) to (x1, y1), as obstacles.
void AddSegment(double x0, double y0, double x1, double y1, std::vector<Obstacle>& obstacles,
                bool guide = false) {
    const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 3.0));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        obstacles.push_back(Around(x0 + t * (x1 - x0), y0 + t * (y1 - y0), 1.5, guide));
    }
}

// Lays out a panel's axes with more and more headroom, `headroom` = 0, 1, ..., 8, until its
// legend hides none of the data (or, failing that, where it hides the least), and returns the
// panel and the legend's box.
template <typename Axes, typename Obstacles>
std::pair<Panel, Rect> ChooseHeadroom(const Legend& legend, const std::array<int, 4>& corners,
                                      Axes axes, Obstacles obstacles) {
    constexpr int kMostHeadroom = 8;
    std::optional<std::pair<Panel, Rect>> best;
    Hidden least;
    for (int headroom = 0; headroom <= kMostHeadroom; ++headroom) {
        const Panel panel = axes(headroom);
        const auto [box, hidden] = legend.Place(panel.area, obstacles(panel), corners);
        if (!best || hidden.data < least.data - 1e-9) {
            least = hidden;
            best = {panel, box};
        }
        if (hidden.data <= 0.0) break;
    }
    return *best;
}

std::string FitVerdict(bool fits) { return fits ? "fits" : "does not fit"; }

// ---- The left panel: the ccdf on log-log axes --------------------------------------------------

// A fitted line's points on the page. Far below the panel the log grows without bound: the
// points stop a little beyond its edge, which the clip hides.
std::vector<FigurePoint> CurveOnPage(const Panel& panel, const FigurePowerLaw& fit) {
    std::vector<FigurePoint> points;
    for (const FigurePoint& point : fit.curve) {
        if (!(point.y > 0.0) || !std::isfinite(point.y)) break;
        points.push_back(
            {panel.X(point.x), std::min(panel.Y(point.y), panel.area.y + panel.area.h + 10.0)});
    }
    return points;
}

std::vector<Obstacle> CcdfObstacles(const Panel& panel, const DegreeFigureData& data) {
    std::vector<Obstacle> obstacles;
    for (const DegreeCount& row : data.degrees) {
        obstacles.push_back(Around(panel.X(row.degree), panel.Y(row.ccdf), 1.8));
    }
    const auto add_curve = [&](const FigurePowerLaw& fit) {
        const std::vector<FigurePoint> points = CurveOnPage(panel, fit);
        for (std::size_t i = 1; i < points.size(); ++i) {
            AddSegment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, obstacles);
        }
        // The ring at xmin, and the dotted line below it, which only guides the eye.
        const double px = panel.X(fit.xmin);
        const double py = panel.Y(fit.ccdf_at_xmin);
        obstacles.push_back(Around(px, py, 3.5));
        AddSegment(px, py, px, panel.area.y + panel.area.h, obstacles, true);
    };
    if (data.power_law) add_curve(data.power_law->line);
    if (data.tail) add_curve(*data.tail);
    return obstacles;
}

// A fitted line through its points, then its xmin: a dotted line up to the fit's start and a
// ring round it.
void DrawCurve(cairo_t* cr, const Panel& panel, const FigurePowerLaw& fit, const Colour& colour,
               const std::vector<double>& dashes) {
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.1);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
    const std::vector<FigurePoint> points = CurveOnPage(panel, fit);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, points[i].x, points[i].y);
        } else {
            cairo_line_to(cr, points[i].x, points[i].y);
        }
    }
    cairo_stroke(cr);
    const double px = panel.X(fit.xmin);
    const double py = panel.Y(fit.ccdf_at_xmin);
    const std::array<double, 2> dots = {0.8, 1.6};
    cairo_set_dash(cr, dots.data(), 2, 0.0);
    cairo_set_line_width(cr, 0.7);
    cairo_move_to(cr, px, panel.area.y + panel.area.h);
    cairo_line_to(cr, px, py);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0.0);
    DrawMarker(cr, Marker::kCircle, px, py, 3.0, colour);
}

void DrawCcdfPanel(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data,
                   const Rect& area) {
    const std::vector<DegreeCount>& rows = data.degrees;
    const double x_lo = rows.empty() ? 1.0 : rows.front().degree;
    const double x_hi = rows.empty() ? 10.0 : rows.back().degree;
    const double y_lo = rows.empty() ? 0.1 : rows.back().ccdf;

    std::vector<LegendEntry> entries;
    entries.push_back({LegendKey{LegendKey::Kind::kMarker, kInk, Marker::kDisc, {}},
                       "Degrees of " + IntegerText(data.counted_nodes) + " nodes (x \u2265 1)"});
    if (data.power_law) {
        const FigureReportPowerLaw& fit = *data.power_law;
        entries.push_back({LegendKey{LegendKey::Kind::kLine, kPowerLaw, Marker::kDisc, {}},
                           "Power law \u03b1 = " + NumberMarkup(fit.line.alpha, 4) + ", x" +
                               Subscript("min") + " = " + IntegerText(fit.line.xmin) +
                               "\nKS D = " + NumberMarkup(fit.d, 4) + ", " + FitVerdict(fit.fits)});
    } else {
        entries.push_back({std::nullopt, "No power-law fit in the report"});
    }
    const std::vector<double> tail_dashes = {3.0, 1.5};
    if (data.tail) {
        entries.push_back({LegendKey{LegendKey::Kind::kLine, kTail, Marker::kDisc, tail_dashes},
                           "Discrete tail fit \u03b1 = " + NumberMarkup(data.tail->alpha, 4) +
                               ", x" + Subscript("min") + " = " + IntegerText(data.tail->xmin)});
    }
    const Legend legend(text, std::move(entries));

    // A little room beyond the points on each side, and more below when the legend needs it:
    // the ccdf falls from the top left, so the bottom left is the legend's first choice.
    const auto axes = [&](int headroom) {
        Panel panel;
        panel.area = area;
        panel.x = LogAxis(x_lo / 1.3, x_hi * 1.3);
        panel.y = LogAxis(y_lo / (1.5 * std::pow(1.8, headroom)), 1.35);
        return panel;
    };
    const auto obstacles = [&](const Panel& panel) { return CcdfObstacles(panel, data); };
    const auto [panel, box] = ChooseHeadroom(legend, {2, 3, 1, 0}, axes, obstacles);

    DrawFrame(cr, text, panel, "Degree distribution, P(X \u2265 x)", "Degree x (log scale)",
              "P(X \u2265 x) (log scale)");
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    if (data.power_law) DrawCurve(cr, panel, data.power_law->line, kPowerLaw, {});
    if (data.tail) DrawCurve(cr, panel, *data.tail, kTail, tail_dashes);
    for (const DegreeCount& row : rows) {
        DrawMarker(cr, Marker::kDisc, panel.X(row.degree), panel.Y(row.ccdf), 1.5, kInk);
    }
    cairo_restore(cr);
    if (rows.empty()) {
        text.Show(text.Lay("No node has a link", kNoteSize), area.x + area.w / 2.0,
                  area.y + area.h / 2.0, 0.5, 0.5, kAxisGrey);
    }
    legend.Draw(cr, box);
}

// ---- The right panel: the ten classes and the expected counts ---------------------------------

struct ShownModel {
    const FigureModel* model;  // null when the report holds no fit
    const char* name;
    Colour colour;
    Marker marker;
};

std::array<ShownModel, 3> ShownModels(const DegreeFigureData& data) {
    const auto of = [](const std::optional<FigureModel>& m) { return m ? &*m : nullptr; };
    return {{{of(data.binomial), "Binomial", kBinomial, Marker::kDisc},
             {of(data.poisson), "Poisson", kPoisson, Marker::kSquare},
             {of(data.exponential), "Exponential", kExponential, Marker::kTriangle}}};
}

// The model's expected counts on the page, class by class: none where it has no count.
std::vector<std::optional<FigurePoint>> ModelOnPage(const Panel& panel,
                                                    const DegreeFigureData& data,
                                                    const FigureModel& model) {
    std::vector<std::optional<FigurePoint>> points;
    for (std::size_t i = 0; i < data.classes.size() && i < model.expected.size(); ++i) {
        const std::optional<double>& e = model.expected[i];
        if (!e) {
            points.emplace_back();
            continue;
        }
        const FigureClass& c = data.classes[i];
        points.push_back(FigurePoint{panel.X((c.lower + c.upper) / 2.0), panel.Y(*e)});
    }
    return points;
}

Rect BarOnPage(const Panel& panel, const FigureClass& c) {
    const double left = panel.X(c.lower);
    const double y = panel.Y(c.frequency);
    return {left, y, panel.X(c.upper) - left, panel.Y(0.0) - y};
}

std::vector<Obstacle> ClassObstacles(const Panel& panel, const DegreeFigureData& data) {
    std::vector<Obstacle> obstacles;
    for (const FigureClass& c : data.classes) {
        if (c.frequency > 0) obstacles.push_back({BarOnPage(panel, c), false});
    }
    for (const ShownModel& shown : ShownModels(data)) {
        if (shown.model == nullptr) continue;
        const std::vector<std::optional<FigurePoint>> points =
            ModelOnPage(panel, data, *shown.model);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i]) continue;
            obstacles.push_back(Around(points[i]->x, points[i]->y, 2.0));
            if (i > 0 && points[i - 1]) {
                AddSegment(points[i - 1]->x, points[i - 1]->y, points[i]->x, points[i]->y,
                           obstacles);
            }
        }
    }
    return obstacles;
}

void DrawClassPanel(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data,
                    const Rect& area) {
    const double s = data.smallest_degree;
    const double top = data.largest_degree;
    const bool flat = !(data.class_width > 0.0);
    const double span = top - s;
    const double x_lo = flat ? s - 1.0 : s - span * 0.03;
    const double x_hi = flat ? s + 1.0 : top + span * 0.03;
    double most = 1.0;
    for (const FigureClass& c : data.classes) most = std::max<double>(most, c.frequency);
    for (const ShownModel& shown : ShownModels(data)) {
        if (shown.model == nullptr) continue;
        for (const std::optional<double>& e : shown.model->expected) {
            if (e && std::isfinite(*e)) most = std::max(most, *e);
        }
    }

    std::vector<LegendEntry> entries;
    entries.push_back({LegendKey{LegendKey::Kind::kBar, kBarFill, Marker::kDisc, {}},
                       "Nodes in each class (width " + NumberMarkup(data.class_width, 4) + ")"});
    for (const ShownModel& shown : ShownModels(data)) {
        if (shown.model == nullptr) {
            entries.push_back({std::nullopt, std::string(shown.name) + ": no fit in the report"});
            continue;
        }
        const FigureModel& model = *shown.model;
        entries.push_back(
            {LegendKey{LegendKey::Kind::kMarkedLine, shown.colour, shown.marker, {}},
             std::string(shown.name) + ": \u03c7\u00b2 = " + NumberMarkup(model.chi_square, 4) +
                 (model.fits ? " \u2264 20.09, " : " > 20.09, ") + FitVerdict(model.fits)});
    }
    const Legend legend(text, std::move(entries));

    // Degree counts mostly fall to the right: the top right is the legend's first choice, and
    // the counts' axis grows until the legend hides none of them.
    const auto axes = [&](int headroom) {
        Panel panel;
        panel.area = area;
        const double wanted = most * (1.1 + 0.15 * headroom);
        const double y_step = NiceStep(wanted, 5.0, 1.0);
        panel.x = LinearAxis(x_lo, x_hi, NiceStep(x_hi - x_lo, 6.0, 1.0));
        panel.y = LinearAxis(0.0, std::ceil(wanted / y_step) * y_step, y_step);
        return panel;
    };
    const auto obstacles = [&](const Panel& panel) { return ClassObstacles(panel, data); };
    const auto [panel, box] = ChooseHeadroom(legend, {1, 0, 3, 2}, axes, obstacles);

    DrawFrame(cr, text, panel, "Ten degree classes and expected counts", "Degree", "Nodes");
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    for (const FigureClass& c : data.classes) {
        if (c.frequency == 0) continue;
        const Rect bar = BarOnPage(panel, c);
        cairo_rectangle(cr, bar.x, bar.y, bar.w, bar.h);
        SetColour(cr, kBarFill);
        cairo_fill_preserve(cr);
        SetColour(cr, kBarEdge);
        cairo_set_line_width(cr, 0.4);
        cairo_stroke(cr);
    }
    for (const ShownModel& shown : ShownModels(data)) {
        if (shown.model == nullptr) continue;
        // A line joins the counts of neighbouring classes; a class the model has no count for
        // breaks it.
        const std::vector<std::optional<FigurePoint>> points =
            ModelOnPage(panel, data, *shown.model);
        SetColour(cr, shown.colour);
        cairo_set_line_width(cr, 0.9);
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!points[i]) continue;
            if (i > 0 && points[i - 1]) {
                cairo_line_to(cr, points[i]->x, points[i]->y);
            } else {
                cairo_move_to(cr, points[i]->x, points[i]->y);
            }
        }
        cairo_stroke(cr);
        for (const std::optional<FigurePoint>& point : points) {
            if (point) DrawMarker(cr, shown.marker, point->x, point->y, 1.8, shown.colour);
        }
    }
    cairo_restore(cr);
    if (flat) {
        text.Show(text.Lay("Every degree is " + IntegerText(data.smallest_degree) +
                               ": the ten classes are empty",
                           kNoteSize),
                  area.x + area.w / 2.0, area.y + area.h / 2.0, 0.5, 0.5, kAxisGrey);
    }
    legend.Draw(cr, box);
}

// ---- The page and its surfaces -----------------------------------------------------------------

void DrawPage(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data) {
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each half of the page: room on the left for the tick labels and the axis label, at the
    // top for the title, at the bottom for the tick labels and the axis label.
    constexpr double kLeft = 40.0;
    constexpr double kRight = 8.0;
    constexpr double kTop = 19.0;
    constexpr double kBottom = 27.0;
    const double half = kFigureWidthPoints / 2.0;
    const double height = kFigureHeightPoints - kTop - kBottom;
    DrawCcdfPanel(cr, text, data, Rect{kLeft, kTop, half - kLeft - kRight, height});
    DrawClassPanel(cr, text, data, Rect{half + kLeft, kTop, half - kLeft - kRight, height});
}

// Collects what a surface writes; a std::bad_alloc is kept for the caller, as it may not cross
// cairo's C frames.
struct Sink {
    std::string* bytes;
    bool out_of_memory = false;
};

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    Sink& sink = *static_cast<Sink*>(closure);
    try {
        sink.bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        sink.out_of_memory = true;
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// Draws the page on `surface`, `scale` device units a point, then lets `finish` write it out
// while the fonts are still held (the vector surfaces embed them only when finished). Returns
// cairo's first failure, or an empty text.
template <typename Finish>
std::string DrawOn(cairo_surface_t* surface, double scale, const DegreeFigureData& data,
                   Finish finish) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        const TextSetter text(cr);
        DrawPage(cr, text, data);
        status = cairo_status(cr);
        if (status == CAIRO_STATUS_SUCCESS) status = finish();
    }
    cairo_destroy(cr);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

}  // namespace

FigureBytes DrawDegreeFigure(const DegreeFigureData& data, FigureFormat format) {
    FigureBytes out;
    Sink sink{&out.bytes};
    cairo_surface_t* surface = nullptr;
    const auto finish_vector = [&surface] {
        cairo_surface_finish(surface);
        return cairo_surface_status(surface);
    };
    switch (format) {
        case FigureFormat::kSvg:
            surface = cairo_svg_surface_create_for_stream(Collect, &sink, kFigureWidthPoints,
                                                          kFigureHeightPoints);
            cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
            cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
            out.error = DrawOn(surface, 1.0, data, finish_vector);
            break;
        case FigureFormat::kPdf:
            surface = cairo_pdf_surface_create_for_stream(Collect, &sink, kFigureWidthPoints,
                                                          kFigureHeightPoints);
            // No creation date: the same run gives the same bytes.
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                           "Degree distribution");
            cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "lumova-report");
            out.error = DrawOn(surface, 1.0, data, finish_vector);
            break;
        case FigureFormat::kPng:
            surface =
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFigurePngWidth, kFigurePngHeight);
            out.error = DrawOn(surface, kFigurePngDotsPerInch / 72.0, data, [&] {
                cairo_surface_flush(surface);
                return cairo_surface_write_to_png_stream(surface, Collect, &sink);
            });
            break;
    }
    cairo_surface_destroy(surface);
    if (sink.out_of_memory) throw std::bad_alloc();
    if (!out.ok()) out.bytes.clear();
    return out;
}

}  // namespace lumova
