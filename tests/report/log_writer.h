#pragma once
// Data logs written by the console's own logging unit at moments the test chooses: a set of files
// started at a time, swing records with the figures a report reads, and marker lines.

#include <cmath>
#include <string>

#include "logging/clock.h"
#include "logging/u_logging.h"
#include "model/form_controls.h"
#include "model/process_image.h"
#include "support/temp_dir.h"

struct TLogWriter {
  explicit TLogWriter(const std::string& DataDir) { Logging.PrepareLoggingPath(DataDir); }

  // A new set of files, named after the moment.
  void NewSet(const TLocalTime& T) {
    Clock.Set(T);
    Logging.NewLogFileNames();
  }
  // One swing record at T with the angle (degrees, wrapped into -180..180 as the console does),
  // the axes and the climate; the period is 4 s.
  void Swing(const TLocalTime& T, double AngleDeg, double MajorMm = 230, double MinorMm = 0, int TempTenths = 215) {
    Clock.Set(T);
    Image.PrecessionAngle_Degrees = std::remainder(AngleDeg, 360.0);
    Image.EllipseMajorAxis_mm = MajorMm;
    Image.EllipseMinorAxis_mm = MinorMm;
    Image.TPassCenter_Cap_HfSw1 = 20000;
    Image.TPassCenter_Cap_HfSw2 = 20000;
    Image.BME_Temperature = static_cast<int16_t>(TempTenths);
    Image.BME_Hygro = 48;
    Image.BME_Baro = 10132;
    Image.Status = 0x305;
    Logging.LogData();
  }
  void Marker(const TLocalTime& T, const std::string& Text) {
    Clock.Set(T);
    Logging.AddToLog("** " + Text);
  }
  std::string DataLog() const { return Logging.LogFileName; }
  std::string Folder() const { return Logging.LoggingPath; }

  TFixedClock Clock{TLocalTime{2026, 1, 1, 0, 0, 0, 0}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TTextField TbxLogFileName;
  TLogging Logging{TimeStrings, Image, TbxLogFileName};
};

// The local time Seconds after Start (whole days roll over; months are not needed here).
inline TLocalTime After(TLocalTime Start, double Seconds) {
  const int64_t Ms = static_cast<int64_t>(std::llround(Seconds * 1000)) + Start.Millisecond +
                     1000LL * (Start.Second + 60LL * (Start.Minute + 60LL * Start.Hour));
  TLocalTime T = Start;
  T.Day += static_cast<int>(Ms / 86400000);
  const int64_t InDay = Ms % 86400000;
  T.Hour = static_cast<int>(InDay / 3600000);
  T.Minute = static_cast<int>(InDay / 60000 % 60);
  T.Second = static_cast<int>(InDay / 1000 % 60);
  T.Millisecond = static_cast<int>(InDay % 1000);
  return T;
}
