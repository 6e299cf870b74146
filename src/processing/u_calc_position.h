#pragma once
// Position processing: every report's four position-sensor readings become a normalised
// position of the bob (north and east positive, -1..1), corrected for the sensors' zero. Swing by
// swing it finds the farthest point and from its running average the precession angle of the
// swing plane, averages the centre-pass position into the swing ellipse's minor axis, measures
// the major axis, converts both to mm and takes the half-swing snapshots of the pass times. It
// returns the report's geometry, which says when a full swing's data record is due; it neither
// shows nor draws nor logs.
//
// A full swing runs from one centre pass that starts a first half swing (SeenCenter1) to the
// next; the data record comes at the centre pass half a swing later (SeenCenter2). Both passes
// are those of the detector that synchronises the drive.
//
// With CalibratePMS on, only the four raw readings against their common target are given, and
// all position work rests (the snapshots and records still follow the passes). The zero
// correction's weight is the parameter PMSZeroAverageFactor as it stands at the centre pass.

#include <cstdint>
#include <limits>

#include "model/parameter_set.h"
#include "model/process_image.h"
#include "processing/swing_ellipse.h"
#include "processing/swing_geometry.h"
#include "processing/u_calc_quadrature.h"

// Weight of the newest value in the running averages of the farthest point and the centre-pass
// position.
inline constexpr long double AVFACTOR = 0.1L;
// The common output the four sensors are calibrated to.
inline constexpr int32_t TARGETGAINCALIBRATION = 700;

class TCalcPosition {
 public:
  TCalcPosition(TProcessImage& Image, const TParameterSet& Parameters, TCalcQuadrature& Quadrature);

  // Normalised position of the current report (after the zero correction when it is on).
  double PosNS = 0.0;
  double PosEW = 0.0;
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
  double EllipseMinorAxis_PMS = 0.0;  // signed: positive while the bob circulates counter-clockwise
  double EllipseMajorAxis_PMS = 0.0;
  double EllipseRatio_Percent = 0.0;
  double EllipseCalibrationFactor_Auto = 0.0;  // mm per normalised unit
  // The last full swing's signed ratio of minor to major axis from all its position readings
  // (positive circulating counter-clockwise), set when its data record is due; NaN when unknown.
  double SwingMinorToMajor = std::numeric_limits<double>::quiet_NaN();
  // The same swing's orientation from the second moments of all its readings, degrees from east
  // counter-clockwise, on the half turn of PrecessionAngle_Degrees; NaN when unknown.
  double SwingAngle_Degrees = std::numeric_limits<double>::quiet_NaN();

  // Once per handled report, after the pass rules; consumes SeenCenter. When the result says
  // SwingComplete, the caller writes the data record (once it has shown the geometry).
  TSwingGeometry ProcessPositionData();

 private:
  void CalibrationReadings(TSwingGeometry& G) const;
  void NormalisedPosition();
  void ZeroCorrection(TSwingGeometry& G);
  // Starts a new farthest-point search; the largest squared distance of the search it ends.
  double CenterPass(TSwingGeometry& G);
  void FarthestPoint(TSwingGeometry& G);
  void Ellipse(double LargestDistanceSquared, TSwingGeometry& G);
  void HalfSwingSnapshots();

  TProcessImage& FImage;
  const TParameterSet& FParameters;
  TCalcQuadrature& FQuadrature;
  TSwingEllipse FSwingEllipse;
};

// (A - B) / (A + B) of two opposite sensors, 0 when both read 0.
double NormalisedPair(uint16_t A, uint16_t B);
