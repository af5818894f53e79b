#pragma once
// The degree-distribution figure, drawn with cairo and its text laid out by pango: on the left
// the ccdf P(X >= x) of the degrees on log-log axes with the report's power-law fit from its
// xmin (and a discrete tail fit when there is one), on the right the report's ten degree classes
// as bars with the counts the binomial, Poisson and exponential models expect, and the values in
// legends. One drawing path for the three formats: an SVG or a PDF page of 16 cm x 7 cm
// (453.543 pt x 198.425 pt), or a PNG at 200 dots an inch (1260 x 551 pixels). Text is DejaVu
// Sans, language "en", unhinted; numbers are formatted here with '.', so the picture is the
// same whatever the locale. The bytes are made in memory; the caller writes them. Cost: O(u) for
// u distinct degrees, plus cairo's and pango's own work. Built into the library lumova_figure
// only when cairo and pango are found; this header includes the standard library only.

#include <string>

#include "outputs/degree_figure_data.hpp"

namespace lumova {

// The page: 16 cm x 7 cm in PostScript points, and the PNG's pixels at 200 dots an inch.
inline constexpr double kFigureWidthPoints = 16.0 / 2.54 * 72.0;
inline constexpr double kFigureHeightPoints = 7.0 / 2.54 * 72.0;
inline constexpr int kFigurePngDotsPerInch = 200;
inline constexpr int kFigurePngWidth = 1260;  // 1259.84 rounded
inline constexpr int kFigurePngHeight = 551;  // 551.18 rounded

struct FigureBytes {
    std::string bytes;
    std::string error;  // why cairo could not make the figure; empty when it could
    bool ok() const { return error.empty(); }
};

// The whole file of the figure in `format`. Nothing throws but std::bad_alloc.
FigureBytes DrawDegreeFigure(const DegreeFigureData& data, FigureFormat format);

// The entry point of the module lumova-figure.so, through which lumova-report draws (see
// outputs/degree_figure_module.hpp): DrawDegreeFigure under a C name, versioned.
using DegreeFigureEntry = void (*)(const DegreeFigureData& data, FigureFormat format,
                                   FigureBytes& out);
inline constexpr const char* kDegreeFigureEntryName = "LumovaDrawDegreeFigureV1";

}  // namespace lumova
