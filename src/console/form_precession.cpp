#include "console/form_precession.h"

#include <string>

#include "analysis/precession_text.h"

const char* const PrecessionColumnCaptions[PrecessionColumnCount] = {"Measured", "+-",        "Swings", "Airy",
                                                                     "Expected", "Off deg/h", "Off %"};
const char* const PrecessionColumnFormats[PrecessionColumnCount] = {"%+.3f", "%.4f",  "%.0f", "%+.3f",
                                                                    "%+.3f", "%+.3f", "%+.2f"};
const char* const PrecessionSpanCaptions[PrecessionSpanCount] = {"Last 1 h", "Last 6 h", "Last 24 h", "Since Talk"};

TFormPrecession::TFormPrecession() {
  TbxFoucault.ReadOnly = true;
  TbxFoucault.Text = UnknownFigureText;
  for (auto& Row : TbxFigures)
    for (TTextField& Field : Row) {
      Field.ReadOnly = true;
      Field.Text = UnknownFigureText;
    }
}

void TFormPrecession::ShowFigures(const TPrecessionFigures& F) {
  TbxFoucault.Text = FigureText("%+.3f", F.FoucaultDegPerHour);
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    const TRateFigure& M = F.Measured[S];
    const TSpanLaws& L = F.Laws[S];
    const double Values[PrecessionColumnCount] = {M.RateDegPerHour,
                                                  M.Known() ? M.StdErrDegPerHour : UnknownFigure,
                                                  static_cast<double>(M.Swings),
                                                  L.AiryDegPerHour,
                                                  L.ExpectedDegPerHour,
                                                  L.DeviationDegPerHour,
                                                  L.DeviationPercent};
    for (int C = 0; C < PrecessionColumnCount; ++C)
      TbxFigures[S][C].Text = FigureText(PrecessionColumnFormats[C], Values[C]);
  }
  ++FFiguresVersion;
}
