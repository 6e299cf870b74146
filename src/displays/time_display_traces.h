#pragma once
// The twelve traces of the time display and its three slow time scales, held as data: what each
// trace shows, its scale, which routine samples it, its colour, the control that selects it and
// the formula of its newest sample.
//
// The vertical scale is one pixel per unit of the stored sample, 40 pixels per division: 0 on
// the middle line, +-160 at the top and bottom edges. Round is halves to even and div truncates
// toward zero; a sample beyond the 32-bit range is held at its nearest end (not-a-number as 0).

#include <array>
#include <cstdint>
#include <optional>

#include "logging/u_timestrings.h"
#include "model/form_controls.h"
#include "model/process_image.h"

// The controls of the "Time Display" group and the memo's pass-difference radio buttons (which
// also select the pass-difference traces) that the time display reads.
struct TTimeDisplayControls {
  TCheckBox& CbxShowHours;
  TCheckBox& CbxShowPrecessionAngle;
  TCheckBox& CbxShowMinorAxis;
  TCheckBox& CbxShowMajorAxis;
  TRadioButton& RBMemoShowTDiffCenter_Mag;
  TRadioButton& RBMemoShowTDiffCenter_Cap;
  TRadioButton& RBMemoShowTDiffRim1_Mag;
  TRadioButton& RBMemoShowADiffRim1_Mag;
  TCheckBox& CbxShowAC_Mag;
  TCheckBox& CbxShowAC_Cap;
  TCheckBox& CbxShowCenterWidth_Cap;
  TCheckBox& CbxShowDriveStrength;
  TRadioButton& Rb5hour;
  TRadioButton& RB1hour;
  TRadioButton& RB1Quarter;
};

// The routine that takes a trace's samples.
enum class TTraceUpdate { Slow, TCenterDiff_Mag, TCenterDiff_Cap, TRim1Diff_Mag, ARim1Diff_Mag, Fast };

struct TTraceSpec {
  const char* Quantity;
  const char* Scale;  // what the height means
  TTraceUpdate UpdatedBy;
  TColor Color;
  bool (*Selected)(const TTimeDisplayControls&);  // the trace is drawn while this holds
  // The newest sample, or nothing to keep the one that is there.
  std::optional<int32_t> (*NewestSample)(const TProcessImage&, const TTimeStrings&);
};

inline constexpr int32_t TimeDisplayTraceCount = 12;

// Trace0 .. Trace11, drawn in this order (later traces over earlier ones).
extern const std::array<TTraceSpec, TimeDisplayTraceCount> TimeDisplayTraces;

// A slow time scale: one slow sample every MaxCounts + 1 seconds, 50 samples per division.
struct TSlowScale {
  const char* PerDivision;
  bool (*Selected)(const TTimeDisplayControls&);
  int32_t MaxCounts;
};

extern const std::array<TSlowScale, 3> SlowScales;
