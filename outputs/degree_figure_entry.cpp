// The entry point of the module lumova-figure.so: DrawDegreeFigure under the C name that
// outputs/degree_figure_module.cpp looks up.

#include "outputs/degree_figure.hpp"

extern "C" __attribute__((visibility("default"))) void LumovaDrawDegreeFigureV1(
    const lumova::DegreeFigureData& data, lumova::FigureFormat format, lumova::FigureBytes& out) {
    out = lumova::DrawDegreeFigure(data, format);
}
