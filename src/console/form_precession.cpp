/*
 * Holds the Precession window's fields and fills them with formatted text from figure structures.
 * The constructor makes every display field read-only and starts most of them at the
 * unknown-figure text. ShowFigures writes the Foucault rate, one row of columns and a verdict per
 * span, and the ellipse, minor-axis and stall lines. ShowSuspension writes the suspension fit.
 * Each Show raises its own version counter, so a view can tell new figures from old.
 */
#include "console/form_precession.h"

#include <cmath>
#include <string>

#include "analysis/precession_text.h"

// These arrays are indexed by TPrecessionColumn and must stay in its order; each format applies to
// the value in the same place in ShowFigures.
const char* const PrecessionColumnCaptions[PrecessionColumnCount] = {"Measured", "+-", "Swings", "Airy",
                                                                     "Expected", "+-", "Off %",  "Sigma"};
const char* const PrecessionColumnFormats[PrecessionColumnCount] = {"%+.3f", "%.4f", "%.0f",  "%+.3f",
                                                                    "%+.3f", "%.4f", "%+.2f", "%.1f"};
// One caption for each span row, indexed like TPrecessionFigures::Spans.
const char* const PrecessionSpanCaptions[PrecessionSpanCount] = {"Last 1 h", "Last 6 h", "Last 24 h", "Since Talk"};

// TbxLatitude is left editable, as it is the one field the operator types in. TbxSettling and
// TbxStall start empty rather than unknown.
TFormPrecession::TFormPrecession() {
  TbxFoucault.ReadOnly = true;
  TbxFoucault.Text = UnknownFigureText;
  for (auto& Row : TbxFigures)
    for (TTextField& Field : Row) {
      Field.ReadOnly = true;
      Field.Text = UnknownFigureText;
    }
  for (TTextField& Field : TbxVerdict) {
    Field.ReadOnly = true;
    Field.Text = UnknownFigureText;
  }
  TbxSettling.ReadOnly = true;
  TbxEllipse.ReadOnly = true;
  TbxEllipse.Text = UnknownFigureText;
  TbxMinorAxis.ReadOnly = true;
  TbxMinorAxis.Text = UnknownFigureText;
  TbxStall.ReadOnly = true;
  for (TTextField* Field : {&TbxRateVsAzimuth, &TbxAnisotropy, &TbxStiffAxis, &TbxEllipseDamping}) {
    Field->ReadOnly = true;
    Field->Text = UnknownFigureText;
  }
}

namespace {

// "12.30 +- 0.80 ppm", or "---- " and the reason.
std::string WithError(const char* Format, double Value, double StdErr, const std::string& Reason) {
  // Only Value decides whether the figure is known; when it is not finite, the reason follows the
  // unknown text after one space, if there is a reason.
  if (!std::isfinite(Value)) return UnknownFigureText + (Reason.empty() ? std::string() : " " + Reason);
  return FigureText(Format, Value) + " +- " + FigureText(Format, StdErr);
}

}  // namespace

void TFormPrecession::ShowSuspension(const TSuspensionFigures& F) {
  const TRateVsAzimuth& R = F.RateVsAzimuth;
  // Shows mean ± error and amplitude ± error in front of "sin 2(az − phase)". The phase has its
  // own reason, so it can read unknown inside an otherwise known line.
  TbxRateVsAzimuth.Text =
      std::isfinite(R.MeanDegPerHour)
          ? FigureText("%+.3f", R.MeanDegPerHour) + " +- " + FigureText("%.3f", R.MeanStdErrDegPerHour) + " " +
                FigureText("%+.3f", R.AmplitudeDegPerHour) + " +- " + FigureText("%.3f", R.AmplitudeStdErrDegPerHour) +
                " sin 2(az - " + WithError("%.1f", R.PhaseDeg, R.PhaseStdErrDeg, R.PhaseReason) + ")"
          : UnknownFigureText + (R.Reason.empty() ? std::string() : " " + R.Reason);
  TbxAnisotropy.Text = WithError("%.2f", F.AnisotropyPpm, F.AnisotropyPpmStdErr, F.AnisotropyReason);
  // The stiff axis and the ellipse damping use the anisotropy's reason when they have none of
  // their own.
  TbxStiffAxis.Text = WithError("%.1f", F.StiffAxisDeg, F.StiffAxisDegStdErr,
                                F.StiffAxisReason.empty() ? F.AnisotropyReason : F.StiffAxisReason);
  TbxEllipseDamping.Text = WithError("%.0f", F.EllipseDampingS, F.EllipseDampingSStdErr,
                                     F.EllipseDampingReason.empty() ? F.AnisotropyReason : F.EllipseDampingReason);
  // Lets a view see that new suspension figures arrived.
  ++FSuspensionVersion;
}

void TFormPrecession::ShowSettling(bool Settling, int Remaining) {
  TbxSettling.Text = Settling ? "settling (" + std::to_string(Remaining) + " swings)" : "";
}

void TFormPrecession::ShowFigures(const TPrecessionFigures& F) {
  TbxFoucault.Text = FigureText("%+.3f", F.FoucaultDegPerHour);
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    const TPrecessionSpanFigures& Span = F.Spans[S];
    const TRateFigure& M = Span.Measured;
    // Values are listed in column order. The standard error is shown unknown when the measured
    // rate is not Known. Sigma drops its sign, so -2.3 shows as 2.3.
    const double Values[PrecessionColumnCount] = {M.RateDegPerHour,
                                                  M.Known() ? M.StdErrDegPerHour : UnknownFigure,
                                                  static_cast<double>(M.Swings),
                                                  Span.AiryDegPerHour,
                                                  Span.ExpectedDegPerHour,
                                                  Span.ExpectedStdErrDegPerHour,
                                                  Span.DeviationPercent,
                                                  std::fabs(Span.DeviationSigma)};
    for (int C = 0; C < PrecessionColumnCount; ++C)
      TbxFigures[S][C].Text = FigureText(PrecessionColumnFormats[C], Values[C]);
    // An unpublished span shows the unknown text and why its figures are withheld, in place of a
    // verdict.
    TbxVerdict[S].Text =
        Span.Published() ? VerdictText(Span, F.Stalled) : UnknownFigureText + (" " + WithheldReasonText(Span));
  }
  TbxEllipse.Text = EllipseText(F);
  TbxMinorAxis.Text = MinorAxisText(F);
  TbxStall.Text = StallText(F);
  // Raised after every field is written, so a view that sees the new version reads complete
  // figures.
  ++FFiguresVersion;
}
