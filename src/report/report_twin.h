#pragma once
// The twin of the pendulum whose logs the report reads (twin.json): each value the simulator
// needs to be that pendulum, fitted from what the report has found, with its standard error and
// its source, or missing with the reason (the ideal value then stands in, and the note's first
// line says so).
//
// - latitude: --latitude or Site.txt;
// - the period at the hall's mean temperature and its slope: the suspension's half-hour means of
//   the period (the amplitude's part removed) and their thermal fit;
// - the amplitude: the mean measured amplitude of the last day, its error from half-hour means;
// - the damping time and the drive's gain: the amplitude's rise and fall where the amplitude
//   control held one current for a while (dA/dt = -A / tau + g I); else twice the ellipse's
//   damping time, taking the ring as none (the drive pushes along the radius and leaves the
//   ellipse alone, and the air takes the ellipse's angular momentum twice as fast as the
//   amplitude);
// - the support's anisotropy, stiff axis and the ellipse's damping: the suspension's fit; a ring
//   where the ellipse decays faster than the damping explains: 1/ring = 1/ellipse - 2/tau;
// - the drive as Parameters.txt sets it, the share of swings at maximal current (last day) and
//   the push per step of current: g (or, without it, the energy balance A / tau = g I_mean)
//   over the amplitude's rise per unit of push that a bare controller run with these settings
//   shows;
// - the last swing's state: its plane's azimuth and its minor axis over the last minutes.

#include <string>

#include "report/drive_log.h"
#include "report/drive_parameters.h"
#include "report/report_figures.h"
#include "report/report_suspension.h"
#include "sim/twin_file.h"

// The amplitude, the drive's share and the controller's state are taken over the last day.
inline constexpr int64_t TwinLastSpanMs = 24 * 3600 * 1000;
// The last swing's state is the line (angle) or mean (minor axis) of the last minutes' swings.
inline constexpr int64_t TwinStateSpanMs = 10 * 60 * 1000;
// Half hours: the blocks whose means give the scatter-based errors.
inline constexpr int64_t TwinBlockMs = 30 * 60 * 1000;

struct TTwinContext {
  std::string LatitudeSource;  // "--latitude" or the Site.txt; "" when the latitude is unknown
  TDriveParameters Parameters;
};

TTwin FitReportTwin(const TReportInput& Input, const TReportFigures& Figures, const TReportSuspension& Suspension,
                    const TDriveLog& Drive, const TTwinContext& Context);

// The twin's values by their names in twin.json, in its order (for the note and the page).
struct TTwinField {
  const char* Key;
  const char* Name;  // as the page shows it
  const char* Unit;
  TTwinValue TTwin::*Value;
};
const std::vector<TTwinField>& TwinFields();

// The note's first line: every value taken as ideal and why ("Every value ... fitted" when none).
std::string TwinNote(const TTwin& Twin, const std::string& DriveProblem);
