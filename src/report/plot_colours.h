#pragma once
// The colours of the report's plots: one per kind of data, the same on every page and plot.

namespace PlotColour {
inline constexpr const char* Blue = "#1f5fbf";
inline constexpr const char* Red = "#c0262d";
inline constexpr const char* Green = "#1a8a3a";
inline constexpr const char* Orange = "#d9730d";
inline constexpr const char* Grey = "#7a7a7a";
inline constexpr const char* Purple = "#7b3fa0";
}  // namespace PlotColour
