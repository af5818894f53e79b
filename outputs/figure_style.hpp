#pragma once
// The degree figure's colours and type sizes (in points), shared by its drawing's files.

namespace lumova {

struct Colour {
    double r, g, b;
};

// A palette that stays apart for the common colour-vision deficiencies.
inline constexpr Colour kInk{0.0, 0.0, 0.0};
inline constexpr Colour kAxisGrey{0.35, 0.35, 0.35};
inline constexpr Colour kGridGrey{0.90, 0.90, 0.90};
inline constexpr Colour kBarFill{0.80, 0.80, 0.80};
inline constexpr Colour kBarEdge{0.45, 0.45, 0.45};
inline constexpr Colour kPowerLaw{0.835, 0.369, 0.0};     // vermillion
inline constexpr Colour kTail{0.0, 0.620, 0.451};         // bluish green
inline constexpr Colour kBinomial{0.0, 0.447, 0.698};     // blue
inline constexpr Colour kPoisson{0.902, 0.624, 0.0};      // orange
inline constexpr Colour kExponential{0.8, 0.475, 0.655};  // reddish purple

inline constexpr double kTitleSize = 8.0;
inline constexpr double kLabelSize = 7.0;
inline constexpr double kTickSize = 6.3;
inline constexpr double kLegendSize = 6.0;
inline constexpr double kNoteSize = 6.5;

}  // namespace lumova
