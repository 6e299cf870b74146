/*
 * Turns one report's swing geometry into main-window text fields and compass drawings. Show writes
 * the target gain first. It then draws either the calibration view alone, or the position, the
 * zero correction, the current point, the centre-pass blip, the farthest point and the ellipse,
 * each gated by its flag in the geometry and some by the operator's checkboxes. The compass scale
 * is recomputed from its field at each report before anything is plotted. ReadChangedFields is
 * called on its own and parses the zero-average factor only when its text changes.
 */
#include "console/position_presenter.h"

#include <algorithm>

#include "displays/pixel_math.h"
#include "logging/text_format.h"
#include "logging/u_numstrings.h"
#include "model/console_error.h"
#include "processing/u_calc_position.h"

namespace {

constexpr int32_t BlipSize = 3;      // half-side of the filled squares
constexpr int32_t PositionSize = 1;  // half-side of a position point
// The largest scale that fits the uint16_t result.
constexpr int64_t MaxCompassScale = 65535;
constexpr int32_t EnlargeFactor = 4;
constexpr uint16_t CalibrationScale = 2;
constexpr uint16_t CalibrationScaleEnlarged = 10;

}  // namespace

uint16_t CompassScaleFromText(const std::string& Text, bool Enlarge) {
  int64_t Scale = 0;
  try {
    // "300" gives 300, or 1200 enlarged; "20000" enlarged would be 80000 and is held at 65535;
    // "-5" is clamped to 0.
    Scale = FIVal(Text);
  } catch (const ERangeError&) {
    // A number beyond the 32-bit range is as far out as it gets, on the side of its sign.
    const size_t First = Text.find_first_not_of(" \t");
    // Leading blanks are skipped to find the sign: " -9999999999" gives 0 and "9999999999" gives
    // 65535.
    Scale = First != std::string::npos && Text[First] == '-' ? 0 : MaxCompassScale;
  }
  Scale = std::clamp<int64_t>(Scale, 0, MaxCompassScale);
  // Clamping first keeps the product small, and the product is capped again at 65535.
  if (Enlarge) Scale = std::min<int64_t>(Scale * EnlargeFactor, MaxCompassScale);
  return static_cast<uint16_t>(Scale);
}

TPositionPresenter::TPositionPresenter(TFormMain& FrmMain, TParameterSet& Parameters, TCanvas& Form, TCompass& Compass)
    : FFrmMain(FrmMain), FParameters(Parameters), FForm(Form), FCompass(Compass) {}

void TPositionPresenter::ReadChangedFields() {
  const std::string& Text = FFrmMain.TbxPMSZeroAverageFactor.Text;
  // FFactorRead forces the first read even when the field's text matches FFactorText's initial
  // value.
  if (FFactorRead && Text == FFactorText) return;
  FParameters.PMSZeroAverageFactor = FRVal(Text);
  FFactorText = Text;
  FFactorRead = true;
}

int32_t TPositionPresenter::Scaled(double Value) const {
  // A position times the integer scale, e.g. 1.25 at scale 40 gives 50 pixels.
  return RoundToInt32(Value * CompassScale);
}

void TPositionPresenter::Show(const TSwingGeometry& G) {
  // Written at every report, in calibration too.
  FFrmMain.TbxTargetGainCalibration.Text = Fmt("%4d", TARGETGAINCALIBRATION);
  if (G.Calibrating) {
    CalibrationView(G);
    return;
  }
  if (G.ZeroCorrectionUpdated) {
    FFrmMain.TbxAutoZeroNS.Text = FormatFixed(G.AvZeroCorrectionNS, 8, 5);
    FFrmMain.TbxAutoZeroEW.Text = FormatFixed(G.AvZeroCorrectionEW, 8, 5);
  }
  FFrmMain.TbxPosNS.Text = FormatFixed(G.PosNS, 5, 3);
  FFrmMain.TbxPosEW.Text = FormatFixed(G.PosEW, 5, 3);
  CompassScale = CompassScaleFromText(FFrmMain.TbxCompassScale.Text, FParameters.Enlarge);
  PlotCurrentPoint(G);
  if (G.CenterPass && FFrmMain.CbxShowCenterPassBlip.Checked()) {
    // Arguments are east-west as x and north-south as y, as for every compass call here.
    FCompass.PlotFilledBox(Scaled(G.CenterPosEW), Scaled(G.CenterPosNS), BlipSize, clLime);
  }
  if (G.FoundFarthest) ShowFarthestPoint(G);
  if (G.EllipseUpdated) ShowEllipse(G);
}

void TPositionPresenter::CalibrationView(const TSwingGeometry& G) {
  CompassCalibrationScale = FParameters.Enlarge ? CalibrationScaleEnlarged : CalibrationScale;
  // Without persistence, each calibration report starts from a fresh compass, so only the latest
  // squares show.
  if (!FParameters.Persistence) FCompass.Init(FForm, COMPASS_LEFT, COMPASS_TOP, COMPASS_SIZE);
  // A reading above the target moves its square outward in its own direction.
  const int32_t S = CompassCalibrationScale;
  // North and east plot at positive offsets, south and west at negative ones, each scaled by 2, or
  // by 10 when enlarged.
  FCompass.PlotFilledBox(0, G.OffsetNorth * S, BlipSize, clLime);
  FCompass.PlotFilledBox(0, -S * G.OffsetSouth, BlipSize, clAqua);
  FCompass.PlotFilledBox(G.OffsetEast * S, 0, BlipSize, clYellow);
  FCompass.PlotFilledBox(-S * G.OffsetWest, 0, BlipSize, clRed);
}

void TPositionPresenter::PlotCurrentPoint(const TSwingGeometry& G) {
  if (!FParameters.Persistence) {
    // Erase the previous point, then restore the rings and lines it may have covered.
    FCompass.PlotPoint(Scaled(FPrevPosEW), Scaled(FPrevPosNS), PositionSize, clBlack);
    FCompass.Redraw();
  }
  // The raw position is kept rather than the pixels, so the next report rescales it to erase it.
  FPrevPosNS = G.PosNS;
  FPrevPosEW = G.PosEW;
  // A half swing is drawn in aqua, any other point in white.
  FCompass.PlotPoint(Scaled(G.PosEW), Scaled(G.PosNS), PositionSize, G.HalfSwing ? clAqua : clWhite);
}

void TPositionPresenter::ShowFarthestPoint(const TSwingGeometry& G) {
  if (FFrmMain.CbxShowFarestBlip.Checked()) {
    // The unaveraged farthest blip is this report's position, because FoundFarthest is set on the
    // report that reached it.
    FCompass.PlotFilledBox(Scaled(G.PosEW), Scaled(G.PosNS), BlipSize, clRed);
  }
  if (FFrmMain.CbxShowAveragedFarestBlip.Checked()) {
    FCompass.PlotFilledBox(Scaled(G.AvFarthestPosEW), Scaled(G.AvFarthestPosNS), BlipSize, clAqua);
  }
  FFrmMain.TbxFarestNS.Text = FormatFixed(G.AvFarthestPosNS, 5, 3);
  FFrmMain.TbxFarestEW.Text = FormatFixed(G.AvFarthestPosEW, 5, 3);
  FFrmMain.TbxPrecessionAngle.Text = FormatFixed(G.PrecessionAngle_Degrees, 5, 1);
  // The red angle marker is drawn again at each farthest point found.
  FCompass.PlotAngleMarker(G.PrecessionAngle_Degrees, clRed);
}

void TPositionPresenter::ShowEllipse(const TSwingGeometry& G) {
  // The minor axis is plotted as a point, with its along component as x and its across component
  // as y.
  FCompass.PlotPoint(Scaled(G.MinorAxisAlong), Scaled(G.MinorAxisAcross), PositionSize, clRed);
  FFrmMain.TbxEllipseRatio_Percent.Text = FormatFixed(G.EllipseRatio_Percent, 5, 2);
  FFrmMain.TbxEllipseMajorAxis.Text = FormatFixed(G.EllipseMajorAxis_mm, 5, 1);
  FFrmMain.TbxEllipseMinorAxis.Text = FormatFixed(G.EllipseMinorAxis_mm, 5, 2);
}
