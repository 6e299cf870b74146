#pragma once
// What the HTTP face shows of a running console, copied on the console's thread so the server's
// thread never touches the console itself: the link's and the logs' counts, the swing's and the
// climate's figures, the precession rates, the latest swing record, the newest memo lines and the
// pictures of the compass and the time display.

#include <QImage>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/precession_figures.h"
#include "link/link_accounting.h"

inline constexpr size_t ServeMemoLines = 20;

// One data record split into its named fields, as the column header names them.
struct TSwingRecord {
  std::string Stamp;                                        // the record's time stamp
  std::vector<std::pair<std::string, std::string>> Fields;  // "Status" .. "Baro", values trimmed
};

struct TServeSnapshot {
  int64_t TakenSteadyMs = 0;  // the steady wall clock when the snapshot was taken
  std::string TakenStamp;     // the console's time stamp of that moment
  bool Talking = false;
  // The steady wall clock when a handled report was last noticed; -1 none yet.
  int64_t LastReportSteadyMs = -1;
  // The steady wall clock when "Talk" was last noticed going on; -1 not talking.
  int64_t TalkSinceSteadyMs = -1;
  // The controller's address and port, and the link's "No report from ..." line while no report
  // has come since talking began a minute or more ago ("" otherwise).
  std::string Controller;
  std::string NoReport;
  TLinkAccounting Accounting;
  uint64_t SwingRecords = 0;
  uint64_t LogWriteErrors = 0;
  uint64_t LogLinesPending = 0;  // log lines kept in memory until they can be written

  // From the process image, in the console's own units.
  double PrecessionAngle_Degrees = 0;
  double EllipseMajorAxis_mm = 0;  // as the data log's Major: the set-point under amplitude control
  double EllipseMinorAxis_mm = 0;  // signed: positive while the bob circulates counter-clockwise
  uint32_t PeriodTime_Ticks = 0;   // ticks of the controller's timer
  double TicksPerSecond = 10000;   // their rate: ticks of 100 microseconds unless the console was told otherwise
  int16_t BME_Temperature = 0;     // tenths of a degree Celsius
  int16_t BME_Hygro = 0;           // percent
  int16_t BME_Baro = 0;            // tenths of a hectopascal

  // The swing's amplitude measured (rim crossings or the calibrated sensors; NaN: not known) and
  // the amplitude control's set-point.
  double AmplitudeMm = 0;
  double SetPointAmplitudeMm = 0;
  bool Settling = false;  // the running averages are settling: no figure takes the swings
  // The support's anisotropy (ppm) and its stiff axis (degrees) from the last day of swings; NaN
  // until known.
  double AnisotropyPpm = UnknownFigure;
  double StiffAxisDeg = UnknownFigure;

  TPrecessionFigures Precession;
  bool HaveRecord = false;  // a swing has been recorded since the start
  TSwingRecord LastRecord;
  std::vector<std::string> Memo;  // the newest lines, oldest first

  // Pictures as the console's screenshots have them; null before the display was first drawn.
  // Generation grows whenever the pictures are taken anew.
  QImage Compass;
  QImage TimeDisplay;
  uint64_t PictureGeneration = 0;
};

// The steady wall clock in milliseconds, the same on every thread.
int64_t SteadyNowMs();

// Splits a data record as the data log holds it after the stamp (" ,     305, 1203, ...") into
// the column header's names and the trimmed values; fields beyond the header are dropped.
std::vector<std::pair<std::string, std::string>> SplitDataRecord(const std::string& Record);
