#pragma once
// Position processing: every report's four position-sensor readings become a normalised
// position of the bob (north and east positive, -1..1), corrected for the sensors' zero and
// plotted on the compass. Swing by swing it finds the farthest point and from its running
// average the precession angle of the swing plane, averages the centre-pass position into the
// swing ellipse's minor axis, measures the major axis, converts both to mm, takes the half-swing
// snapshots of the pass times and writes one data-log record per full swing.
//
// A full swing runs from one centre pass that starts a first half swing (SeenCenter1) to the
// next; the data record comes at the centre pass half a swing later (SeenCenter2). Both passes
// are those of the detector that synchronises the drive.
//
// With CalibratePMS on, the compass shows the four raw readings against their common target
// instead, and all position work rests (the snapshots and records still follow the passes).

#include <cstdint>

#include "displays/canvas.h"
#include "displays/u_compass.h"
#include "logging/u_logging.h"
#include "model/form_main.h"
#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/u_calc_quadrature.h"

// Weight of the newest value in the running averages of the farthest point and the centre-pass
// position.
inline constexpr long double AVFACTOR = 0.1L;
// The common output the four sensors are calibrated to.
inline constexpr int32_t TARGETGAINCALIBRATION = 700;

class TCalcPosition {
 public:
  // Form is the canvas the compass draws on (its calibration view re-initialises the compass
  // there); Compass is the main window's compass.
  TCalcPosition(TProcessImage& Image, TParameterSet& Parameters, TFormMain& FrmMain, TLogging& Logging,
                TCalcQuadrature& Quadrature, TCanvas& Form, TCompass& Compass);

  // Normalised position of the current report (after the zero correction when it is on).
  double PosNS = 0.0;
  double PosEW = 0.0;
  // The position plotted by the previous report, to erase it.
  double PrevPosNS = 0.0;
  double PrevPosEW = 0.0;
  // Uncorrected positions summed since the last zero-correction update.
  double SumPosNS = 0.0;
  double SumPosEW = 0.0;
  uint32_t Points = 0;
  double AvZeroCorrectionNS = 0.0;
  double AvZeroCorrectionEW = 0.0;
  // Position at the last centre pass, from the sensors' centre values.
  double CenterPosNS = 0.0;
  double CenterPosEW = 0.0;
  double DistanceSquared = 0.0;
  double PrevDistanceSquared = 0.0;  // largest squared distance so far in this first half swing
  bool FoundFarthest = false;
  double AvFarthestPosNS = 0.0;
  double AvFarthestPosEW = 0.0;
  double AvMinorAxisNS = 0.0;
  double AvMinorAxisEW = 0.0;
  double EllipseMinorAxis_PMS = 0.0;  // signed: negative on the counter-clockwise side
  double EllipseMajorAxis_PMS = 0.0;
  double EllipseRatio_Percent = 0.0;
  double EllipseCalibrationFactor_Auto = 0.0;  // mm per normalised unit
  uint16_t CompassCalibrationScale = 0;
  // The plotting scale: the compass-scale field, times 4 when enlarged.
  uint16_t CompassScale = 0;

  // Once per handled report, after the pass rules; consumes SeenCenter.
  void ProcessPositionData();

 private:
  void CalibrationView();
  void NormalisedPosition();
  void ZeroCorrection();
  void ReadCompassScale();
  void PlotCurrentPoint();
  // Starts a new farthest-point search; the largest squared distance of the search it ends.
  double CenterPass();
  void FarthestPoint();
  void Ellipse(double LargestDistanceSquared);
  void HalfSwingSnapshots();
  // A position scaled to compass pixels, halves to even.
  int32_t Scaled(double Value) const;

  TProcessImage& FImage;
  TParameterSet& FParameters;
  TFormMain& FFrmMain;
  TLogging& FLogging;
  TCalcQuadrature& FQuadrature;
  TCanvas& FForm;
  TCompass& FCompass;
};

// The compass scale written in Text, held within 0..65535 (a number beyond the 32-bit range
// too, at the end its sign points to; text that is not a number reads as 0), times 4 when
// Enlarge, held at 65535.
uint16_t CompassScaleFromText(const std::string& Text, bool Enlarge);

// (A - B) / (A + B) of two opposite sensors, 0 when both read 0.
double NormalisedPair(uint16_t A, uint16_t B);
