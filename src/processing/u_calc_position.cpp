#include "processing/u_calc_position.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "displays/pixel_math.h"
#include "logging/text_format.h"
#include "logging/u_numstrings.h"
#include "model/console_error.h"

namespace {

constexpr int32_t BlipSize = 3;      // half-side of the filled squares
constexpr int32_t PositionSize = 1;  // half-side of a position point
constexpr double MinimalMajorAxis = 0.000001;
constexpr int64_t MaxCompassScale = 65535;
constexpr int32_t EnlargeFactor = 4;
constexpr uint16_t CalibrationScale = 2;
constexpr uint16_t CalibrationScaleEnlarged = 10;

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

uint16_t CompassScaleFromText(const std::string& Text, bool Enlarge) {
  int64_t Scale = 0;
  try {
    Scale = FIVal(Text);
  } catch (const ERangeError&) {
    // A number beyond the 32-bit range is as far out as it gets, on the side of its sign.
    const size_t First = Text.find_first_not_of(" \t");
    Scale = First != std::string::npos && Text[First] == '-' ? 0 : MaxCompassScale;
  }
  Scale = std::clamp<int64_t>(Scale, 0, MaxCompassScale);
  if (Enlarge) Scale = std::min<int64_t>(Scale * EnlargeFactor, MaxCompassScale);
  return static_cast<uint16_t>(Scale);
}

TCalcPosition::TCalcPosition(TProcessImage& Image, TParameterSet& Parameters, TFormMain& FrmMain, TLogging& Logging,
                             TCalcQuadrature& Quadrature, TCanvas& Form, TCompass& Compass)
    : FImage(Image),
      FParameters(Parameters),
      FFrmMain(FrmMain),
      FLogging(Logging),
      FQuadrature(Quadrature),
      FForm(Form),
      FCompass(Compass) {}

int32_t TCalcPosition::Scaled(double Value) const {
  return RoundToInt32(Value * CompassScale);
}

void TCalcPosition::ProcessPositionData() {
  TProcessImage& I = FImage;
  I.SeenCenter1 = I.SeenCenter && I.HalfSwing;
  I.SeenCenter2 = I.SeenCenter && !I.HalfSwing;
  I.SeenCenter = false;

  FFrmMain.TbxTargetGainCalibration.Text = Fmt("%4d", TARGETGAINCALIBRATION);

  if (FParameters.CalibratePMS) {
    CalibrationView();
  } else {
    NormalisedPosition();
    ZeroCorrection();
    FFrmMain.TbxPosNS.Text = FormatFixed(PosNS, 5, 3);
    FFrmMain.TbxPosEW.Text = FormatFixed(PosEW, 5, 3);
    FQuadrature.CalculateQuadratureData(PosNS, PosEW, I.PositionCounter, I.HalfSwing);
    ReadCompassScale();
    PlotCurrentPoint();
    if (I.HalfSwing) {
      double LargestDistanceSquared = 0.0;  // of the first half swing this centre pass ends
      if (I.SeenCenter1) LargestDistanceSquared = CenterPass();
      if (!FoundFarthest) FarthestPoint();
      if (I.SeenCenter1) Ellipse(LargestDistanceSquared);
    }
  }
  HalfSwingSnapshots();
}

void TCalcPosition::CalibrationView() {
  const TProcessImage& I = FImage;
  CompassCalibrationScale = FParameters.Enlarge ? CalibrationScaleEnlarged : CalibrationScale;
  if (!FParameters.Persistence) FCompass.Init(FForm, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  // A reading above the target moves its square outward in its own direction.
  const int32_t S = CompassCalibrationScale;
  FCompass.PlotFilledBox(0, (int32_t{I.ADC_North} - TARGETGAINCALIBRATION) * S, BlipSize, clLime);
  FCompass.PlotFilledBox(0, -S * (int32_t{I.ADC_South} - TARGETGAINCALIBRATION), BlipSize, clAqua);
  FCompass.PlotFilledBox((int32_t{I.ADC_East} - TARGETGAINCALIBRATION) * S, 0, BlipSize, clYellow);
  FCompass.PlotFilledBox(-S * (int32_t{I.ADC_West} - TARGETGAINCALIBRATION), 0, BlipSize, clRed);
}

void TCalcPosition::NormalisedPosition() {
  PosNS = NormalisedPair(FImage.ADC_North, FImage.ADC_South);
  PosEW = NormalisedPair(FImage.ADC_East, FImage.ADC_West);
}

void TCalcPosition::ZeroCorrection() {
  // The sums take the uncorrected positions, this report's included.
  SumPosNS += PosNS;
  SumPosEW += PosEW;
  ++Points;

  // The correction follows the mean position over each full swing, weighted by the factor.
  if (FImage.SeenCenter1) {
    const double F = FRVal(FFrmMain.TbxPMSZeroAverageFactor.Text);
    FParameters.PMSZeroAverageFactor = F;
    AvZeroCorrectionNS = (1 - F) * AvZeroCorrectionNS + F * SumPosNS / Points;
    AvZeroCorrectionEW = (1 - F) * AvZeroCorrectionEW + F * SumPosEW / Points;
    FFrmMain.TbxAutoZeroNS.Text = FormatFixed(AvZeroCorrectionNS, 8, 5);
    FFrmMain.TbxAutoZeroEW.Text = FormatFixed(AvZeroCorrectionEW, 8, 5);
    SumPosNS = 0.0;
    SumPosEW = 0.0;
    Points = 0;
  }

  if (FParameters.AutoZeroPositionData) {
    PosNS -= AvZeroCorrectionNS;
    PosEW -= AvZeroCorrectionEW;
  }
}

void TCalcPosition::ReadCompassScale() {
  CompassScale = CompassScaleFromText(FFrmMain.TbxCompassScale.Text, FParameters.Enlarge);
}

void TCalcPosition::PlotCurrentPoint() {
  if (!FParameters.Persistence) {
    // Erase the previous point, then restore the rings and lines it may have covered.
    FCompass.PlotPoint(Scaled(PrevPosEW), Scaled(PrevPosNS), PositionSize, clBlack);
    FCompass.Redraw();
  }
  PrevPosNS = PosNS;
  PrevPosEW = PosEW;
  FCompass.PlotPoint(Scaled(PosEW), Scaled(PosNS), PositionSize, FImage.HalfSwing ? clAqua : clWhite);
}

double TCalcPosition::CenterPass() {
  const double LargestDistanceSquared = PrevDistanceSquared;
  PrevDistanceSquared = 0.0;
  FoundFarthest = false;

  CenterPosNS = NormalisedPair(FImage.Center_North, FImage.Center_South);
  CenterPosEW = NormalisedPair(FImage.Center_East, FImage.Center_West);
  if (FParameters.AutoZeroPositionData) {
    CenterPosNS -= AvZeroCorrectionNS;
    CenterPosEW -= AvZeroCorrectionEW;
  }
  if (FFrmMain.CbxShowCenterPassBlip.Checked()) {
    FCompass.PlotFilledBox(Scaled(CenterPosEW), Scaled(CenterPosNS), BlipSize, clLime);
  }
  return LargestDistanceSquared;
}

void TCalcPosition::FarthestPoint() {
  DistanceSquared = PosNS * PosNS + PosEW * PosEW;
  if (!(DistanceSquared < PrevDistanceSquared)) {
    PrevDistanceSquared = DistanceSquared;  // still moving outward
    return;
  }

  // The distance has started to fall: this position is the farthest point of the half swing.
  FoundFarthest = true;
  AvFarthestPosNS = RunningAverage(AvFarthestPosNS, PosNS);
  AvFarthestPosEW = RunningAverage(AvFarthestPosEW, PosEW);
  if (FFrmMain.CbxShowFarestBlip.Checked()) {
    FCompass.PlotFilledBox(Scaled(PosEW), Scaled(PosNS), BlipSize, clRed);
  }
  if (FFrmMain.CbxShowAveragedFarestBlip.Checked()) {
    FCompass.PlotFilledBox(Scaled(AvFarthestPosEW), Scaled(AvFarthestPosNS), BlipSize, clAqua);
  }
  FFrmMain.TbxFarestNS.Text = FormatFixed(AvFarthestPosNS, 5, 3);
  FFrmMain.TbxFarestEW.Text = FormatFixed(AvFarthestPosEW, 5, 3);

  // Measured from east, counter-clockwise (towards north) positive.
  TProcessImage& I = FImage;
  I.PrecessionAngle_Radians = std::atan2(AvFarthestPosNS, AvFarthestPosEW);
  I.PrecessionAngle_Degrees = I.PrecessionAngle_Radians * 180.0 / std::numbers::pi;
  FFrmMain.TbxPrecessionAngle.Text = FormatFixed(I.PrecessionAngle_Degrees, 5, 1);
  FCompass.PlotAngleMarker(I.PrecessionAngle_Degrees, clRed);
}

void TCalcPosition::Ellipse(double LargestDistanceSquared) {
  TProcessImage& I = FImage;
  AvMinorAxisNS = RunningAverage(AvMinorAxisNS, CenterPosNS);
  AvMinorAxisEW = RunningAverage(AvMinorAxisEW, CenterPosEW);
  EllipseMinorAxis_PMS = std::sqrt(AvMinorAxisNS * AvMinorAxisNS + AvMinorAxisEW * AvMinorAxisEW);

  // The averaged centre-pass position in a frame whose x axis points to the averaged farthest
  // point; its y tells on which side of the swing line the bob passes the centre.
  double RotX = 0.0;
  double RotY = 0.0;
  Rotate(AvMinorAxisEW, AvMinorAxisNS, -I.PrecessionAngle_Radians, RotX, RotY);
  FCompass.PlotPoint(Scaled(RotX), Scaled(RotY), PositionSize, clRed);
  if (RotY > 0) EllipseMinorAxis_PMS = -EllipseMinorAxis_PMS;

  // Against the major axis of the previous swing (not finite on the first swing).
  EllipseRatio_Percent = std::fabs(EllipseMinorAxis_PMS / EllipseMajorAxis_PMS) * 100;
  FFrmMain.TbxEllipseRatio_Percent.Text = FormatFixed(EllipseRatio_Percent, 5, 2);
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
  FFrmMain.TbxEllipseMajorAxis.Text = FormatFixed(I.EllipseMajorAxis_mm, 5, 1);
  FFrmMain.TbxEllipseMinorAxis.Text = FormatFixed(I.EllipseMinorAxis_mm, 5, 2);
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
    FLogging.LogData();  // one record per full swing
  }
}
