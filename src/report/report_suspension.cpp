/*
 * Takes the swings that have precise rows, at most the latest MaxSuspensionRows of them, copies
 * them oldest first into rows for FitSuspension along with the stalls' spans, and keeps how many
 * were used, the first one's index and the times they span.
 */
#include "report/report_suspension.h"

#include <cmath>

#include "analysis/suspension_fit.h"
#include "report/plot_ticks.h"

TReportSuspension ComputeReportSuspension(const TSwingSeries& S, const std::vector<TReportStall>& Stalls) {
  TReportSuspension R;
  size_t Precise = 0, First = S.Size();
  // Walks back from the newest swing, so the cap keeps the latest; Cut is set only when one more
  // precise swing lies beyond the cap.
  for (size_t K = S.Size(); K-- > 0;) {
    if (!S.Precise(K)) continue;
    if (Precise == MaxSuspensionRows) {
      R.Cut = true;
      break;
    }
    ++Precise;
    First = K;
  }
  if (Precise == 0) {
    R.Reason = "no precise swing rows beside the data logs (a data log's whole degrees and mm cannot carry it)";
    R.Figures = FitSuspension({});
    return R;
  }
  std::vector<TSwingRow> Rows;
  Rows.reserve(Precise);
  for (size_t K = First; K < S.Size(); ++K) {
    if (!S.Precise(K)) continue;
    TSwingRow Row;
    Row.RealTimeMs = S.Time[K];
    Row.AngleDeg = S.Angle[K];
    Row.SemiMajorMm = S.Major[K];
    Row.SemiMinorMm = S.Minor[K];
    Row.PeriodS = S.Period[K];
    Row.AmplitudeMm = S.Amplitude[K];
    Row.TemperatureC = S.Temperature[K];
    Row.Settling = S.Settling(K);
    Rows.push_back(Row);
  }
  R.Rows = Rows.size();
  R.First = First;
  R.From = Rows.front().RealTimeMs;
  R.To = Rows.back().RealTimeMs;
  std::vector<TStalledSpan> Stalled;
  Stalled.reserve(Stalls.size());
  for (const TReportStall& St : Stalls) Stalled.push_back({St.From, St.To, St.AzimuthDeg});
  R.Figures = FitSuspension(Rows, Stalled);
  return R;
}

double StallStiffAxisDeg(const TSuspensionFigures& F) {
  // A NaN error makes the test false, so the axis is then unknown too.
  return std::fabs(F.AnisotropyPpm) > 2 * F.AnisotropyPpmStdErr ? F.StiffAxisDeg : UnknownSuspensionFigure;
}
