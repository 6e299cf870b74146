/*
 * Defines the twelve trace specifications and the three slow scales as constant tables. Each
 * formula turns the process image or the clock into a height where 0 is the middle line.
 * Subtracting Bottom moves a quantity's 0 down to the bottom edge. The lambdas capture nothing, so
 * they convert to the plain function pointers that TTraceSpec and TSlowScale hold.
 */
#include "displays/time_display_traces.h"

#include "displays/pixel_math.h"

namespace {
using C = const TTimeDisplayControls&;
using I = const TProcessImage&;
using T = const TTimeStrings&;
using S = std::optional<int32_t>;

// Example: a magnetic amplitude of 640 gives 640 div 4 - 160 = 0, the middle line, and 0 gives
// -160, the bottom edge.
constexpr int32_t Bottom = 160;  // the offset that puts 0 of a quantity on the bottom edge
}  // namespace

// Worked scales: hour 12 gives 12 x 40 / 3 - 160 = 0, and hour 18 gives 80. Precession of 90
// degrees gives 80 and 180 gives 160. A major axis of 100 mm gives -60. A capacitive difference of
// -7 ticks gives -1, because div truncates toward zero. A width of 1605 gives Round(160.5) - 160 =
// 0, because halves go to even.
const std::array<TTraceSpec, TimeDisplayTraceCount> TimeDisplayTraces = {{
    {"time of day", "3 hours per division, 0 h at the bottom edge, 12 h on the middle line", TTraceUpdate::Slow,
     clWhite, [](C Ctl) { return Ctl.CbxShowHours.Checked(); },
     [](I, T Time) -> S { return RoundToInt32(int32_t{Time.HourOfDay()} * 40 / 3.0 - 160.0); }},
    {"precession angle", "45 degrees per division, +-180 degrees at the edges", TTraceUpdate::Slow, clLime,
     [](C Ctl) { return Ctl.CbxShowPrecessionAngle.Checked(); },
     [](I Img, T) -> S { return RoundToInt32(Img.PrecessionAngle_Degrees * 160.0 / 180.0); }},
    {"minor axis of the swing ellipse", "1 pixel per mm, 0 mm on the middle line", TTraceUpdate::Slow, clFuchsia,
     [](C Ctl) { return Ctl.CbxShowMinorAxis.Checked(); },
     [](I Img, T) -> S { return RoundToInt32(Img.EllipseMinorAxis_mm); }},
    {"major axis of the swing ellipse", "1 pixel per mm, 0 mm at the bottom edge, 160 mm on the middle line",
     TTraceUpdate::Slow, clFuchsia, [](C Ctl) { return Ctl.CbxShowMajorAxis.Checked(); },
     [](I Img, T) -> S { return RoundToInt32(Img.EllipseMajorAxis_mm - 160.0); }},
    {"difference of successive magnetic centre-pass times", "1 pixel per tick", TTraceUpdate::TCenterDiff_Mag, clYellow,
     [](C Ctl) { return Ctl.RBMemoShowTDiffCenter_Mag.Checked(); },
     [](I Img, T) -> S { return Img.TPassCenterDiff_Mag; }},
    {"difference of successive capacitive centre-pass times", "4 ticks per pixel", TTraceUpdate::TCenterDiff_Cap,
     clYellow, [](C Ctl) { return Ctl.RBMemoShowTDiffCenter_Cap.Checked(); },
     [](I Img, T) -> S { return Img.TPassCenterDiff_Cap / 4; }},
    {"difference of successive rim-1 pass times", "1 pixel per tick", TTraceUpdate::TRim1Diff_Mag, clYellow,
     [](C Ctl) { return Ctl.RBMemoShowTDiffRim1_Mag.Checked(); }, [](I Img, T) -> S { return Img.TDiffRim1_Mag; }},
    {"difference of successive rim-1 peak amplitudes", "1 pixel per count", TTraceUpdate::ARim1Diff_Mag, clYellow,
     [](C Ctl) { return Ctl.RBMemoShowADiffRim1_Mag.Checked(); }, [](I Img, T) -> S { return Img.ADiffRim1_Mag; }},
    {"magnetic centre-pass pulse amplitude", "4 counts per pixel, 0 at the bottom edge, 640 on the middle line",
     TTraceUpdate::Fast, clAqua, [](C Ctl) { return Ctl.CbxShowAC_Mag.Checked(); },
     [](I Img, T) -> S { return SaturateToInt32(int64_t{Img.APeakCenter_Mag / 4} - Bottom); }},
    {"capacitive centre-pass pulse amplitude", "4 counts per pixel, 0 at the bottom edge, 640 on the middle line",
     TTraceUpdate::Fast, clRed, [](C Ctl) { return Ctl.CbxShowAC_Cap.Checked(); },
     [](I Img, T) -> S { return Img.APeakCenter_Cap / 4 - Bottom; }},
    {"capacitive centre-pass pulse width", "10 units per pixel, 0 at the bottom edge, 1600 on the middle line",
     TTraceUpdate::Fast, clWhite, [](C Ctl) { return Ctl.CbxShowCenterWidth_Cap.Checked(); },
     [](I Img, T) -> S { return RoundToInt32(Img.WidthCenter_Cap / 10.0) - Bottom; }},
    // Neither drive-current flag: the trace holds its last level.
    {"drive strength", "minimal current 10, maximal 20 pixels above the bottom edge", TTraceUpdate::Fast, clWhite,
     [](C Ctl) { return Ctl.CbxShowDriveStrength.Checked(); },
     [](I Img, T) -> S {
       // Sample starts empty. When both flags are set, the maximal level wins because it is
       // assigned last. -150 and -140 sit 10 and 20 pixels above the -160 bottom edge.
       S Sample;
       if (Img.UseMinimalDriveCurrent) Sample = -150;
       if (Img.UseMaximalDriveCurrent) Sample = -140;
       return Sample;
     }},
}};

// MaxCounts + 1 seconds per sample, times 50 samples per division, gives each label: 360 x 50 =
// 18000 s is 5 hours, 72 x 50 = 3600 s is 1 hour, and 18 x 50 = 900 s is 15 minutes.
const std::array<TSlowScale, 3> SlowScales = {{
    {"5 hours", [](C Ctl) { return Ctl.Rb5hour.Checked(); }, 359},
    {"1 hour", [](C Ctl) { return Ctl.RB1hour.Checked(); }, 71},
    {"15 minutes", [](C Ctl) { return Ctl.RB1Quarter.Checked(); }, 17},
}};
