#pragma once
// Position processing and its presenter with everything they work on: a process image, parameter
// set, main-window model, logs in a temporary directory, quadrature analysis and a compass drawn
// on an offscreen surface of the main window's size. Reports are given as the positions the
// sensors show; each is processed, shown and its swing record written as report handling does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/position_presenter.h"
#include "displays/canvas_qt.h"
#include "displays/u_compass.h"
#include "logging/clock.h"
#include "logging/u_logging.h"
#include "logging/u_timestrings.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/u_calc_position.h"
#include "processing/u_calc_quadrature.h"
#include "support/temp_dir.h"

inline constexpr TColor SkyBlue = 0xA6CAF0;
inline constexpr TColor DarkGreen = 0x007700;

// Two opposite sensor readings whose normalised difference is Pos (a multiple of 1/16000).
inline std::pair<uint16_t, uint16_t> SensorPair(double Pos) {
  const double Offset = Pos * 16000;
  EXPECT_EQ(Offset, std::nearbyint(Offset)) << Pos << " is not a multiple of 1/16000";
  return {static_cast<uint16_t>(16000 + Offset), static_cast<uint16_t>(16000 - Offset)};
}

// One report as position processing sees it.
struct TPmsReport {
  double NS = 0.0;  // position shown by the four sensors
  double EW = 0.0;
  bool HalfSwing = true;
  bool SeenCenter = false;
  double CenterNS = 0.0;  // position shown by the sensors' centre values
  double CenterEW = 0.0;
  uint16_t Counter = 0;
};

struct TPositionRig {
  TPositionRig() {
    EXPECT_TRUE(Logging.PrepareLoggingPath(Dir.Str()));
    Logging.NewLogFileNames();
    Compass.Init(Canvas, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
    F.TbxCompassScale.Text = "320";
    F.TbxPMSZeroAverageFactor.Text = "0.1";
    F.CbxShowCenterPassBlip.SetChecked(false);
    F.CbxShowFarestBlip.SetChecked(false);
    F.CbxShowAveragedFarestBlip.SetChecked(false);
    P.Persistence = true;
    Image.PeriodTime_Ticks = 40000;
  }

  void Feed(const TPmsReport& R) {
    std::tie(Image.ADC_North, Image.ADC_South) = SensorPair(R.NS);
    std::tie(Image.ADC_East, Image.ADC_West) = SensorPair(R.EW);
    std::tie(Image.Center_North, Image.Center_South) = SensorPair(R.CenterNS);
    std::tie(Image.Center_East, Image.Center_West) = SensorPair(R.CenterEW);
    Image.PositionCounter = R.Counter;
    Image.HalfSwing = R.HalfSwing;
    Image.SeenCenter = R.SeenCenter;
    Process();
  }
  // Raw readings, in the first half swing, no centre pass.
  void FeedSensors(uint16_t North, uint16_t South, uint16_t East, uint16_t West) {
    Image.ADC_North = North;
    Image.ADC_South = South;
    Image.ADC_East = East;
    Image.ADC_West = West;
    Image.HalfSwing = true;
    Image.SeenCenter = false;
    Process();
  }
  void Process() {
    Presenter.ReadChangedFields();
    const TSwingGeometry Geometry = Position.ProcessPositionData();
    Presenter.Show(Geometry);
    if (Geometry.SwingComplete) Logging.LogData();
  }

  // The data log's records (after the header and the column titles), split at the commas; field
  // 0 is the stamp.
  std::vector<std::vector<std::string>> DataRecords() const {
    std::vector<std::vector<std::string>> Records;
    const std::vector<std::string> Lines = ReadLines(Logging.LogFileName);
    for (size_t K = 2; K < Lines.size(); ++K) {
      std::vector<std::string> Fields;
      size_t Start = 0;
      for (size_t Comma; (Comma = Lines[K].find(',', Start)) != std::string::npos; Start = Comma + 1) {
        Fields.push_back(Lines[K].substr(Start, Comma - Start));
      }
      Fields.push_back(Lines[K].substr(Start));
      Records.push_back(Fields);
    }
    return Records;
  }

  TTempDir Dir;
  TFixedClock Clock{TLocalTime{2025, 11, 2, 14, 5, 9, 123}};
  TTimeStrings TimeStrings{Clock};
  TProcessImage Image;
  TParameterSet P;
  TFormMain F;
  TLogging Logging{TimeStrings, Image, F.TbxLogFileName};
  TQtCanvas Canvas{MainWindowClientWidth, MainWindowClientHeight, SkyBlue};
  TCompass Compass;
  TCalcQuadrature Quadrature{Image};
  TCalcPosition Position{Image, P, Quadrature};
  TPositionPresenter Presenter{F, P, Canvas, Compass};
};
