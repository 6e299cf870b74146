#pragma once
// The twin of a keeper's pendulum: everything the simulator needs to be that pendulum, as
// precessa-report fits it from the logs. Each value carries its standard error and where it came
// from, or it is missing with the reason (the ideal value then stands in, and the note says so).
// Kept as twin.json, whose value names are those summary.json uses where it has them.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bob_controller.h"

struct TTwinValue {
  double Value = std::numeric_limits<double>::quiet_NaN();
  double StdErr = std::numeric_limits<double>::quiet_NaN();  // NaN when its source gives none (a setting)
  std::string Source;   // where it came from: "precise rows, 23.5 h", "Parameters.txt", "Site.txt"
  std::string Missing;  // why the logs could not give it; empty when Value is known
  bool Known() const;
};

struct TTwin {
  TTwinValue LatitudeDeg;           // latitude_deg
  TTwinValue PeriodS;               // period_s: the small-swing period at TemperatureC
  TTwinValue PeriodPpmPerK;         // period_ppm_per_k: the period's temperature slope
  TTwinValue TemperatureC;          // temperature_c: the hall's mean temperature over the span
  TTwinValue AmplitudeMm;           // amplitude_mm: the measured amplitude
  TTwinValue DampingTimeS;          // damping_time_s: 1/e time of the free amplitude
  TTwinValue AnisotropyPpm;         // anisotropy_ppm: the support's frequency split
  TTwinValue StiffAxisDeg;          // stiff_axis_deg: its stiff azimuth, counter-clockwise from East
  TTwinValue EllipseDampingS;       // ellipse_damping_s: 1/e time of the minor axis
  TTwinValue RingTimeS;             // ring_time_s: a Charron ring's own 1/e time of the minor axis
  TTwinValue MaximalCurrentShare;   // maximal_current_share: swings the amplitude control drove at maximal current
  TTwinValue DriveAccelPerCurrent;  // drive_accel_per_current: m/s^2 per step of the drive current
  TTwinValue AzimuthDeg;            // azimuth_deg: the last swing's plane, [0, 180)
  TTwinValue MinorAxisMm;           // minor_axis_mm: the last swing's signed minor axis
  int TickMicroseconds = 100;       // tick_us: the controller's timer tick
  TControllerSettings Drive;        // "drive": the settings Parameters.txt gives the controller
  std::string StateTime;            // state_time: ISO 8601 local time of the last swing
  std::string Note;                 // note: the first line; names the values taken as ideal
  // Read from a file: the members it lacks that took the controller's factory setting ("tick_us",
  // "drive" when it has none, else "drive.t_drive_start", ...). Never written.
  std::vector<std::string> Defaulted;
};

// The values of a twin under their names in twin.json, in the file's order.
struct TTwinValueName {
  const char* Name;  // "anisotropy_ppm"
  TTwinValue TTwin::*Member;
};
std::vector<TTwinValueName> TwinValueNames();

// twin.json's text.
std::string TwinJson(const TTwin& Twin);
// A twin from its text or its file. False with the reason in Error, naming the field
// ("twin.json: anisotropy_ppm: not a number"); Out is then unchanged.
bool ParseTwinJson(std::string_view Text, TTwin& Out, std::string& Error);
bool ReadTwinFile(const std::string& Path, TTwin& Out, std::string& Error);

// The simulator's controller options for the twin: the pendulum at the last swing's state; each
// missing value takes the ideal one (a round support, no ring, ...). The names of the values
// taken as ideal go to Ideal when given.
TBobControllerOptions TwinControllerOptions(const TTwin& Twin, std::vector<std::string>* Ideal = nullptr);
