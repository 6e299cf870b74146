#pragma once
// Shows position processing's geometry on the main window: the position, zero-correction,
// farthest-point, precession-angle and ellipse fields, and the compass (the current point, the
// previous one erased unless persistence is on, the blips the operator ticked, the angle marker
// and the averaged centre-pass point in the swing line's frame). In calibration, the compass
// shows the four raw readings against their common target instead.
//
// The compass scale is read from its field at every report; the zero correction's weight is read
// from its field into the parameter set only when the field's text has changed.

#include <cstdint>
#include <string>

#include "displays/canvas.h"
#include "displays/u_compass.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "processing/swing_geometry.h"

class TPositionPresenter {
 public:
  // Form is the canvas the compass draws on (its calibration view re-initialises the compass
  // there); Compass is the main window's compass.
  TPositionPresenter(TFormMain& FrmMain, TParameterSet& Parameters, TCanvas& Form, TCompass& Compass);

  // PMSZeroAverageFactor from TbxPMSZeroAverageFactor, when its text differs from the last one read.
  void ReadChangedFields();

  // Writes the fields and draws the compass for one report's geometry.
  void Show(const TSwingGeometry& G);

  uint16_t CompassCalibrationScale = 0;
  // The plotting scale: the compass-scale field, times 4 when enlarged.
  uint16_t CompassScale = 0;

 private:
  void CalibrationView(const TSwingGeometry& G);
  void PlotCurrentPoint(const TSwingGeometry& G);
  void ShowFarthestPoint(const TSwingGeometry& G);
  void ShowEllipse(const TSwingGeometry& G);
  // A position scaled to compass pixels, halves to even.
  int32_t Scaled(double Value) const;

  TFormMain& FFrmMain;
  TParameterSet& FParameters;
  TCanvas& FForm;
  TCompass& FCompass;
  // The position plotted by the previous report, to erase it.
  double FPrevPosNS = 0.0;
  double FPrevPosEW = 0.0;
  bool FFactorRead = false;
  std::string FFactorText;
};

// The compass scale written in Text, held within 0..65535 (a number beyond the 32-bit range
// too, at the end its sign points to; text that is not a number reads as 0), times 4 when
// Enlarge, held at 65535.
uint16_t CompassScaleFromText(const std::string& Text, bool Enlarge);
