/*
 * Draws a one-page figure of two panels side by side, a log-log ccdf with its fits and a bar chart
 * of degree classes with model counts, and returns it as SVG, PDF or PNG bytes. DrawDegreeFigure
 * makes the surface for the format, DrawOn sets up the cairo context and the text setter, and
 * DrawPage places the panels. Each panel builds its legend first, lets the legend's size settle
 * the axes, then draws frame, data and legend in that order. Coordinates are points with y growing
 * downwards; output reaches the result through Collect and a Sink.
 */
#include "outputs/degree_figure.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "outputs/figure_axes.hpp"
#include "outputs/figure_legend.hpp"
#include "outputs/figure_legend_place.hpp"
#include "outputs/figure_marks.hpp"
#include "outputs/figure_markup.hpp"
#include "outputs/figure_panel_layout.hpp"
#include "outputs/figure_style.hpp"
#include "outputs/figure_text.hpp"

namespace lumova {
namespace {

// The frame, grid, ticks, tick labels, axis labels and title of a panel.
void DrawFrame(cairo_t* cr, const TextSetter& text, const FigurePanel& panel,
               std::string_view title, std::string_view x_label, std::string_view y_label) {
    const FigureRect& a = panel.area;
    cairo_set_line_width(cr, 0.4);
    SetColour(cr, kGridGrey);
    // An empty label marks a minor tick, which gets a shorter mark below and neither grid line nor
    // text. The grid lines of both axes gather in one path, drawn by the single stroke after the
    // loops.
    for (const FigureTick& tick : panel.x.ticks) {
        if (tick.label.empty()) continue;
        cairo_move_to(cr, panel.X(tick.value), a.y);
        cairo_line_to(cr, panel.X(tick.value), a.y + a.h);
    }
    for (const FigureTick& tick : panel.y.ticks) {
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
    for (const FigureTick& tick : panel.x.ticks) {
        const double length = tick.label.empty() ? 1.8 : 3.0;
        cairo_move_to(cr, panel.X(tick.value), a.y + a.h);
        cairo_line_to(cr, panel.X(tick.value), a.y + a.h + length);
    }
    for (const FigureTick& tick : panel.y.ticks) {
        const double length = tick.label.empty() ? 1.8 : 3.0;
        cairo_move_to(cr, a.x, panel.Y(tick.value));
        cairo_line_to(cr, a.x - length, panel.Y(tick.value));
    }
    cairo_stroke(cr);

    for (const FigureTick& tick : panel.x.ticks) {
        if (tick.label.empty()) continue;
        text.Show(text.Lay(tick.label, kTickSize), panel.X(tick.value), a.y + a.h + 3.8, 0.5, 0.0,
                  kInk);
    }
    // The y axis label has to clear the widest tick label, so the tick labels are laid out first.
    // With a.x = 40 and a widest label of 12 points it is shown at x = 40 - 6.5 - 12 = 21.5; with
    // no labels, at 33.5.
    double widest = 0.0;
    for (const FigureTick& tick : panel.y.ticks) {
        if (tick.label.empty()) continue;
        const TextSetter::Block label = text.Lay(tick.label, kTickSize);
        widest = std::max(widest, label.width());
        text.Show(label, a.x - 4.5, panel.Y(tick.value), 1.0, 0.5, kInk);
    }
    text.Show(text.Lay(x_label, kLabelSize), a.x + a.w / 2.0, a.y + a.h + 12.5, 0.5, 0.0, kInk);
    text.Show(text.Lay(y_label, kLabelSize), a.x - 6.5 - widest, a.y + a.h / 2.0, 0.5, 1.0, kInk,
              true);
    // The title's y is fixed on the page, within the 19 points DrawPage leaves above the panels,
    // and does not follow a.y.
    text.Show(text.Lay(title, kTitleSize, true), a.x + a.w / 2.0, 5.0, 0.5, 0.0, kInk);
}

std::string FitVerdict(bool fits) { return fits ? "fits" : "does not fit"; }

// ---- The left panel: the ccdf on log-log axes --------------------------------------------------

// A fitted line through its points, then its xmin: a dotted line up to the fit's start and a
// ring round it.
void DrawCurve(cairo_t* cr, const FigurePanel& panel, const FigurePowerLaw& fit,
               const Colour& colour, const std::vector<double>& dashes) {
    SetColour(cr, colour);
    cairo_set_line_width(cr, 1.1);
    // An empty list gives a count of 0, which turns dashing off: the power law is solid this way,
    // while the tail fit passes {3.0, 1.5}.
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
    // The dash pattern belongs to the context's state and would otherwise carry over into the
    // ring's outline.
    cairo_set_dash(cr, nullptr, 0, 0.0);
    DrawMarker(cr, Marker::kCircle, px, py, 3.0, colour);
}

void DrawCcdfPanel(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data,
                   const FigureRect& area) {
    std::vector<LegendEntry> entries;
    entries.push_back({LegendKey{LegendKey::Kind::kMarker, kInk, Marker::kDisc, {}},
                       "Degrees of " + IntegerText(data.counted_nodes) + " nodes (x \u2265 1)"});
    if (data.power_law) {
        const FigureReportPowerLaw& fit = *data.power_law;
        entries.push_back({LegendKey{LegendKey::Kind::kLine, kPowerLaw, Marker::kDisc, {}},
                           "Power law \u03b1 = " + NumberMarkup(fit.line.alpha, 4) + ", x" +
                               SubscriptMarkup("min") + " = " + IntegerText(fit.line.xmin) +
                               "\nKS D = " + NumberMarkup(fit.d, 4) + ", " + FitVerdict(fit.fits)});
    } else {
        entries.push_back({std::nullopt, "No power-law fit in the report"});
    }
    const std::vector<double> tail_dashes = {3.0, 1.5};
    if (data.tail) {
        entries.push_back({LegendKey{LegendKey::Kind::kLine, kTail, Marker::kDisc, tail_dashes},
                           "Discrete tail fit \u03b1 = " + NumberMarkup(data.tail->alpha, 4) +
                               ", x" + SubscriptMarkup("min") + " = " +
                               IntegerText(data.tail->xmin)});
    }
    // The legend is built before the axes, since ChooseHeadroom needs its size to find a place.
    // That call is handed functions rather than a finished panel, so that axes and obstacles can
    // be worked out for a given headroom.
    const Legend legend(text, std::move(entries));

    // A little room beyond the points on each side, and more below when the legend needs it.
    const auto axes = [&](int headroom) { return CcdfPanel(data, area, headroom); };
    const auto obstacles = [&](const FigurePanel& panel) { return CcdfObstacles(panel, data); };
    const auto [panel, box] = ChooseHeadroom(legend.Size(), {2, 3, 1, 0}, axes, obstacles);

    DrawFrame(cr, text, panel, "Degree distribution, P(X \u2265 x)", "Degree x (log scale)",
              "P(X \u2265 x) (log scale)");
    // The frame is drawn before the clip because its ticks and labels lie outside the area. The
    // clip keeps curves and discs inside the axes; cairo_restore lifts it for the note and the
    // legend, and brings back the earlier colour, line width and dashes.
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    if (data.power_law) DrawCurve(cr, panel, data.power_law->line, kPowerLaw, {});
    if (data.tail) DrawCurve(cr, panel, *data.tail, kTail, tail_dashes);
    for (const DegreeCount& row : data.degrees) {
        DrawMarker(cr, Marker::kDisc, panel.X(row.degree), panel.Y(row.ccdf), 1.5, kInk);
    }
    cairo_restore(cr);
    if (data.degrees.empty()) {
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

// The legend and the drawing loop both take their models from here, which keeps each name, colour
// and marker together. The pointers lead into `data`, so the result must not outlive it; the
// lambda takes its argument by reference, as a pointer into a copy would dangle.
std::array<ShownModel, 3> ShownModels(const DegreeFigureData& data) {
    const auto of = [](const std::optional<FigureModel>& m) { return m ? &*m : nullptr; };
    return {{{of(data.binomial), "Binomial", kBinomial, Marker::kDisc},
             {of(data.poisson), "Poisson", kPoisson, Marker::kSquare},
             {of(data.exponential), "Exponential", kExponential, Marker::kTriangle}}};
}

void DrawClassPanel(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data,
                    const FigureRect& area) {
    std::vector<LegendEntry> entries;
    entries.push_back({LegendKey{LegendKey::Kind::kBar, kBarFill, Marker::kDisc, {}},
                       "Nodes in each class (width " + NumberMarkup(data.class_width, 4) + ")"});
    for (const ShownModel& shown : ShownModels(data)) {
        if (shown.model == nullptr) {
            entries.push_back({std::nullopt, std::string(shown.name) + ": no fit in the report"});
            continue;
        }
        const FigureModel& model = *shown.model;
        // The sign and the verdict both follow model.fits; chi_square is not compared with 20.09
        // here. True gives "≤ 20.09, fits" and false "> 20.09, does not fit", so the flag must
        // have been set with that same bound for the text to be right.
        entries.push_back(
            {LegendKey{LegendKey::Kind::kMarkedLine, shown.colour, shown.marker, {}},
             std::string(shown.name) + ": \u03c7\u00b2 = " + NumberMarkup(model.chi_square, 4) +
                 (model.fits ? " \u2264 20.09, " : " > 20.09, ") + FitVerdict(model.fits)});
    }
    const Legend legend(text, std::move(entries));

    // Degree counts mostly fall to the right: the top right is the legend's first choice, and
    // the counts' axis grows until the legend hides none of them.
    const auto axes = [&](int headroom) { return ClassPanel(data, area, headroom); };
    const auto obstacles = [&](const FigurePanel& panel) { return ClassObstacles(panel, data); };
    const auto [panel, box] = ChooseHeadroom(legend.Size(), {1, 0, 3, 2}, axes, obstacles);

    DrawFrame(cr, text, panel, "Ten degree classes and expected counts", "Degree", "Nodes");
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);
    for (const FigureClass& c : data.classes) {
        // Without this an empty class would still get an outline: stroking a bar of no height
        // draws a line.
        if (c.frequency == 0) continue;
        const FigureRect bar = BarOnPage(panel, c);
        cairo_rectangle(cr, bar.x, bar.y, bar.w, bar.h);
        SetColour(cr, kBarFill);
        // Keeps the path, so that the stroke below outlines the same rectangle; cairo_stroke then
        // clears it for the next bar.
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
            // With counts for classes 0, 1 and 3 only, the path moves to 0, draws to 1, skips 2
            // and moves to 3. Class 3 then has no line, and its marker alone shows it.
            if (!points[i]) continue;
            if (i > 0 && points[i - 1]) {
                cairo_line_to(cr, points[i]->x, points[i]->y);
            } else {
                cairo_move_to(cr, points[i]->x, points[i]->y);
            }
        }
        cairo_stroke(cr);
        // Markers wait until the line is stroked, as drawing them in the loop above would
        // interfere with the path being built in the same context.
        for (const std::optional<FigurePoint>& point : points) {
            if (point) DrawMarker(cr, shown.marker, point->x, point->y, 1.8, shown.colour);
        }
    }
    cairo_restore(cr);
    if (FlatClasses(data)) {
        text.Show(text.Lay("Every degree is " + IntegerText(data.smallest_degree) +
                               ": the ten classes are empty",
                           kNoteSize),
                  area.x + area.w / 2.0, area.y + area.h / 2.0, 0.5, 0.5, kAxisGrey);
    }
    legend.Draw(cr, box);
}

// ---- The page and its surfaces -----------------------------------------------------------------

void DrawPage(cairo_t* cr, const TextSetter& text, const DegreeFigureData& data) {
    // A new RGB24 image starts black and the vector surfaces start transparent; the fill gives all
    // three formats the same white page.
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
    // The margins take 48 points from the width of each half and 46 from the height. If a half
    // were 250 points wide, the left area would run from x = 40 to 242 and the right one from 290
    // to 492.
    const double half = kFigureWidthPoints / 2.0;
    const double height = kFigureHeightPoints - kTop - kBottom;
    DrawCcdfPanel(cr, text, data, FigureRect{kLeft, kTop, half - kLeft - kRight, height});
    DrawClassPanel(cr, text, data, FigureRect{half + kLeft, kTop, half - kLeft - kRight, height});
}

// Collects what a surface writes; a std::bad_alloc is kept for the caller, as it may not cross
// cairo's C frames.
struct Sink {
    // Not owned: it points at the caller's string, which must outlive the surface, as cairo may
    // write until the surface is destroyed.
    std::string* bytes;
    bool out_of_memory = false;
};

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    Sink& sink = *static_cast<Sink*>(closure);
    try {
        sink.bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        // The returned status tells cairo that the write failed; the flag lets DrawDegreeFigure
        // tell this case from cairo's own errors and throw.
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
    // A null check is not needed: on failure cairo returns a context in an error state, on which
    // drawing does nothing, and cairo_status below reports it.
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    {
        const TextSetter text(cr);
        DrawPage(cr, text, data);
        // The drawing's status is taken first and `finish` runs only after success, so that a
        // later failure cannot replace the first. The scope then ends the text setter before the
        // context it was built on is destroyed.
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
    // Captures the variable by reference because the surface is created only in the switch below.
    // The status is read after finishing, when write failures from Collect have been recorded.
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
            // The page is laid out in points, 72 to an inch, so the scale is pixels a point: 144
            // dots an inch would give 2.
            out.error = DrawOn(surface, kFigurePngDotsPerInch / 72.0, data, [&] {
                cairo_surface_flush(surface);
                return cairo_surface_write_to_png_stream(surface, Collect, &sink);
            });
            break;
    }
    // Destroyed before the sink is judged: a failed drawing leaves a vector surface unfinished,
    // and destroying it finishes it and can still call Collect. Only after this are out_of_memory
    // and the bytes settled, and the throw below leaves no surface behind.
    cairo_surface_destroy(surface);
    if (sink.out_of_memory) throw std::bad_alloc();
    // Part of a file may have been collected before a failure; it is dropped, so that it cannot be
    // taken for a whole figure.
    if (!out.ok()) out.bytes.clear();
    return out;
}

}  // namespace lumova
