#include "processing/u_calc_position.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double MinimalMajorAxis = 0.000001;

// New = 0.9 x Old + 0.1 x Value, taken in extended precision.
double RunningAverage(double Old, double Value) {
  return static_cast<double>((1.0L - AVFACTOR) * Old + AVFACTOR * Value);
}

}  // namespace

double NormalisedPair(uint16_t A, uint16_t B) {
  const int32_t Sum = int32_t{A} + int32_t{B};
  if (Sum == 0) return 0.0;
  return static_cast<double>(int32_t{A} - int32_t{B}) / Sum;
}

TCalcPosition::TCalcPosition(TProcessImage& Image, const TParameterSet& Parameters, TCalcQuadrature& Quadrature)
    : FImage(Image), FParameters(Parameters), FQuadrature(Quadrature) {}

TSwingGeometry TCalcPosition::ProcessPositionData() {
  TProcessImage& I = FImage;
  I.SeenCenter1 = I.SeenCenter && I.HalfSwing;
  I.SeenCenter2 = I.SeenCenter && !I.HalfSwing;
  I.SeenCenter = false;

  TSwingGeometry G;
  G.HalfSwing = I.HalfSwing;
  if (FParameters.CalibratePMS) {
    CalibrationReadings(G);
    if (I.SeenCenter2) SwingMinorToMajor = SwingAngle_Degrees = std::nan("");
  } else {
    NormalisedPosition();
    ZeroCorrection(G);
    G.PosNS = PosNS;
    G.PosEW = PosEW;
    FSwingEllipse.Reading(PosEW, PosNS, I.MessageNumber);
    if (I.SeenCenter2) {
      SwingMinorToMajor = FSwingEllipse.FinishSwing();
      SwingAngle_Degrees = FSwingEllipse.LastAngleDeg(I.PrecessionAngle_Degrees);
    }
    FQuadrature.CalculateQuadratureData(PosNS, PosEW, I.PositionCounter, I.HalfSwing);
    if (I.HalfSwing) {
      double LargestDistanceSquared = 0.0;  // of the first half swing this centre pass ends
      if (I.SeenCenter1) LargestDistanceSquared = CenterPass(G);
      if (!FoundFarthest) FarthestPoint(G);
      if (I.SeenCenter1) Ellipse(LargestDistanceSquared, G);
    }
  }
  HalfSwingSnapshots();
  G.SwingComplete = I.SeenCenter2;
  return G;
}

void TCalcPosition::CalibrationReadings(TSwingGeometry& G) const {
  const TProcessImage& I = FImage;
  G.Calibrating = true;
  G.OffsetNorth = int32_t{I.ADC_North} - TARGETGAINCALIBRATION;
  G.OffsetSouth = int32_t{I.ADC_South} - TARGETGAINCALIBRATION;
  G.OffsetEast = int32_t{I.ADC_East} - TARGETGAINCALIBRATION;
  G.OffsetWest = int32_t{I.ADC_West} - TARGETGAINCALIBRATION;
}

void TCalcPosition::NormalisedPosition() {
  PosNS = NormalisedPair(FImage.ADC_North, FImage.ADC_South);
  PosEW = NormalisedPair(FImage.ADC_East, FImage.ADC_West);
}

void TCalcPosition::ZeroCorrection(TSwingGeometry& G) {
  // The sums take the uncorrected positions, this report's included.
  SumPosNS += PosNS;
  SumPosEW += PosEW;
  ++Points;

  // The correction follows the mean position over each full swing, weighted by the factor.
  if (FImage.SeenCenter1) {
    const double F = FParameters.PMSZeroAverageFactor;
    AvZeroCorrectionNS = (1 - F) * AvZeroCorrectionNS + F * SumPosNS / Points;
    AvZeroCorrectionEW = (1 - F) * AvZeroCorrectionEW + F * SumPosEW / Points;
    G.ZeroCorrectionUpdated = true;
    G.AvZeroCorrectionNS = AvZeroCorrectionNS;
    G.AvZeroCorrectionEW = AvZeroCorrectionEW;
    SumPosNS = 0.0;
    SumPosEW = 0.0;
    Points = 0;
  }

  if (FParameters.AutoZeroPositionData) {
    PosNS -= AvZeroCorrectionNS;
    PosEW -= AvZeroCorrectionEW;
  }
}

double TCalcPosition::CenterPass(TSwingGeometry& G) {
  const double LargestDistanceSquared = PrevDistanceSquared;
  PrevDistanceSquared = 0.0;
  FoundFarthest = false;

  CenterPosNS = NormalisedPair(FImage.Center_North, FImage.Center_South);
  CenterPosEW = NormalisedPair(FImage.Center_East, FImage.Center_West);
  if (FParameters.AutoZeroPositionData) {
    CenterPosNS -= AvZeroCorrectionNS;
    CenterPosEW -= AvZeroCorrectionEW;
  }
  G.CenterPass = true;
  G.CenterPosNS = CenterPosNS;
  G.CenterPosEW = CenterPosEW;
  return LargestDistanceSquared;
}

void TCalcPosition::FarthestPoint(TSwingGeometry& G) {
  DistanceSquared = PosNS * PosNS + PosEW * PosEW;
  if (!(DistanceSquared < PrevDistanceSquared)) {
    PrevDistanceSquared = DistanceSquared;  // still moving outward
    return;
  }

  // The distance has started to fall: this position is the farthest point of the half swing.
  FoundFarthest = true;
  AvFarthestPosNS = RunningAverage(AvFarthestPosNS, PosNS);
  AvFarthestPosEW = RunningAverage(AvFarthestPosEW, PosEW);

  // Measured from east, counter-clockwise (towards north) positive.
  TProcessImage& I = FImage;
  I.PrecessionAngle_Radians = std::atan2(AvFarthestPosNS, AvFarthestPosEW);
  I.PrecessionAngle_Degrees = I.PrecessionAngle_Radians * 180.0 / std::numbers::pi;
  G.FoundFarthest = true;
  G.AvFarthestPosNS = AvFarthestPosNS;
  G.AvFarthestPosEW = AvFarthestPosEW;
  G.PrecessionAngle_Degrees = I.PrecessionAngle_Degrees;
}

void TCalcPosition::Ellipse(double LargestDistanceSquared, TSwingGeometry& G) {
  TProcessImage& I = FImage;
  AvMinorAxisNS = RunningAverage(AvMinorAxisNS, CenterPosNS);
  AvMinorAxisEW = RunningAverage(AvMinorAxisEW, CenterPosEW);
  EllipseMinorAxis_PMS = std::sqrt(AvMinorAxisNS * AvMinorAxisNS + AvMinorAxisEW * AvMinorAxisEW);

  // The averaged centre-pass position in a frame whose x axis points to the averaged farthest
  // point (turned back by the precession angle); its y tells on which side of the swing line the
  // bob passes the centre.
  const double Cos = std::cos(-I.PrecessionAngle_Radians);
  const double Sin = std::sin(-I.PrecessionAngle_Radians);
  const double Along = AvMinorAxisEW * Cos - AvMinorAxisNS * Sin;
  const double Across = AvMinorAxisEW * Sin + AvMinorAxisNS * Cos;
  if (Across > 0) EllipseMinorAxis_PMS = -EllipseMinorAxis_PMS;

  // Against the major axis of the previous swing (not finite on the first swing).
  EllipseRatio_Percent = std::fabs(EllipseMinorAxis_PMS / EllipseMajorAxis_PMS) * 100;
  EllipseMajorAxis_PMS = std::sqrt(LargestDistanceSquared);

  switch (FParameters.AmplitudeControlMode) {
    case AmplitudeControlByRim_Mag:
    case AmplitudeControlByCenter_Cap:
      // The controller holds the amplitude at its set-point: that is the major axis in mm.
      if (EllipseMajorAxis_PMS > MinimalMajorAxis) {
        EllipseCalibrationFactor_Auto = FParameters.SetPoint_Amplitude_mm / EllipseMajorAxis_PMS;
      }
      I.EllipseMinorAxis_mm = EllipseMinorAxis_PMS * EllipseCalibrationFactor_Auto;
      I.EllipseMajorAxis_mm = FParameters.SetPoint_Amplitude_mm;
      break;
    case AmplitudeControlByNone:
      I.EllipseMajorAxis_mm = EllipseMajorAxis_PMS * FParameters.CalibrateEllipseAxis_mm;
      I.EllipseMinorAxis_mm = EllipseMinorAxis_PMS * FParameters.CalibrateEllipseAxis_mm;
      break;
    case AmplitudeControlByTBD:
      break;
  }
  G.EllipseUpdated = true;
  G.MinorAxisAlong = Along;
  G.MinorAxisAcross = Across;
  G.EllipseRatio_Percent = EllipseRatio_Percent;
  G.EllipseMajorAxis_mm = I.EllipseMajorAxis_mm;
  G.EllipseMinorAxis_mm = I.EllipseMinorAxis_mm;
}

void TCalcPosition::HalfSwingSnapshots() {
  TProcessImage& I = FImage;
  if (I.SeenCenter1) {
    I.TPassCenter_Cap_HfSw1 = I.TPassCenter_Cap;
    I.TPassCenter_Mag_HfSw1 = static_cast<uint16_t>(I.TPassCenter_Mag);
    I.APeakRim1_Mag_HfSw1 = I.APeakRim1_Mag;
    I.TPassRim1_Mag_HfSw1 = I.TPassRim1_Mag;
  }
  if (I.SeenCenter2) {
    I.TPassCenter_Cap_HfSw2 = I.TPassCenter_Cap;
    I.TPassCenter_Mag_HfSw2 = static_cast<uint16_t>(I.TPassCenter_Mag);
    I.APeakRim1_Mag_HfSw2 = I.APeakRim1_Mag;
    I.TPassRim1_Mag_HfSw2 = I.TPassRim1_Mag;
  }
}
