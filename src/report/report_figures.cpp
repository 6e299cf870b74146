#include "report/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>

#include "analysis/precession_laws.h"
#include "analysis/swing_plane.h"

namespace {

// The local day (days since 1970) of a local time.
int64_t DayOf(TLogTimeMs T) {
  return T >= 0 ? T / MsPerDay : (T - MsPerDay + 1) / MsPerDay;
}

std::string IsoDate(TLogTimeMs T) {
  return FormatIsoTime(T).substr(0, 10);
}

// The moment at which the local clock hour of a moment began.
TRealTimeMs HourStart(const TLocalZone& Zone, TRealTimeMs T) {
  const TLogTimeMs Local = Zone.LocalOf(T);
  const int64_t IntoHour = Local >= 0 ? Local % MsPerHour : (Local % MsPerHour + MsPerHour) % MsPerHour;
  return T - IntoHour;
}

// The span's figures from the swings [First, Last). The rate is fitted as the analysis layer
// fits a run of swings (blocks of equal count for the standard error), from summed moments, so
// a year of swings needs no copy of them.
TSpanFigures SpanFigures(const TReportInput& In, const std::vector<float>& Unwrapped, size_t First, size_t Last,
                         double Foucault) {
  const TSwingSeries& S = In.Swings;
  TSpanFigures F;
  if (First >= Last) return F;
  F.From = S.Time[First];
  F.To = S.Time[Last - 1];
  size_t Count = 0;
  for (size_t K = First; K < Last; ++K) Count += std::isfinite(Unwrapped[K]) ? 1 : 0;
  constexpr size_t MaxBlocks = 24, MinPerBlock = 5;
  std::vector<TLineMoments> Blocks(std::clamp<size_t>(Count / MinPerBlock, 1, MaxBlocks));
  double AirySum = 0;
  size_t AiryCount = 0, Index = 0;
  for (size_t K = First; K < Last; ++K) {
    const double Airy = AiryRateDegPerHour(S.Major[K] / 1000.0, S.Minor[K] / 1000.0, S.Period[K]);
    if (std::isfinite(Airy)) AirySum += Airy, ++AiryCount;
    if (!std::isfinite(Unwrapped[K])) continue;
    Blocks[Index++ * Blocks.size() / Count].Add(static_cast<double>(S.Time[K] - F.From) / 1000.0, Unwrapped[K]);
  }
  F.Measured = RateFromBlocks(Blocks);
  F.FoucaultDegPerHour = Foucault;
  if (AiryCount > 0) F.AiryDegPerHour = AirySum / static_cast<double>(AiryCount);
  F.ExpectedDegPerHour = F.FoucaultDegPerHour + F.AiryDegPerHour;
  if (F.Measured.Known() && std::isfinite(F.ExpectedDegPerHour) && F.ExpectedDegPerHour != 0)
    F.DeviationPercent = (F.Measured.RateDegPerHour - F.ExpectedDegPerHour) / std::fabs(F.ExpectedDegPerHour) * 100.0;
  return F;
}

}  // namespace

TReportFigures ComputeReportFigures(const TReportInput& In, double LatitudeDeg) {
  TReportFigures R;
  const TSwingSeries& S = In.Swings;
  const size_t N = S.Size();
  R.LatitudeDeg = LatitudeDeg;
  const double Foucault = FoucaultRateDegPerHour(LatitudeDeg);

  // The angle made continuous modulo 180 degrees; across a gap in the records the plane has
  // turned on meanwhile, by the law's rate when the latitude is known.
  R.Unwrapped.resize(N, std::nanf(""));
  bool Started = false;
  double Last = 0;
  TLogTimeMs LastTime = 0;
  for (size_t K = 0; K < N; ++K) {
    const double A = S.Angle[K];
    if (!std::isfinite(A)) continue;
    double Reference = Last;
    if (Started && S.Time[K] - LastTime > UnwrapGapMs && std::isfinite(Foucault))
      Reference += Foucault * static_cast<double>(S.Time[K] - LastTime) / MsPerHour;
    Last = Started ? UnwrapSwingPlane(Reference, A) : A;
    Started = true;
    LastTime = S.Time[K];
    R.Unwrapped[K] = static_cast<float>(Last);
  }

  R.Whole = SpanFigures(In, R.Unwrapped, 0, N, Foucault);
  R.Whole.Name = "whole run";
  if (N > 0) {
    TLineMoments Line;
    for (size_t K = 0; K < N; ++K)
      if (std::isfinite(R.Unwrapped[K])) Line.Add(static_cast<double>(S.Time[K] - S.Time[0]) / 1000.0, R.Unwrapped[K]);
    R.MeanTime = S.Time[0] + static_cast<TLogTimeMs>(std::llround(Line.MeanT * 1000.0));
    R.MeanAngleDeg = Line.N > 0 ? Line.MeanY : UnknownFigure;
  }

  // Days, or months when the run is longer than two months.
  const bool Monthly = N > 0 && S.Time[N - 1] - S.Time[0] > 62 * MsPerDay;
  const TLocalZone& Zone = In.Zone;
  const auto PartKey = [Monthly, &Zone](TRealTimeMs T) {
    const std::string Date = IsoDate(Zone.LocalOf(T));
    return Monthly ? Date.substr(0, 7) : Date;
  };
  const auto LocalDay = [&Zone](TRealTimeMs T) { return DayOf(Zone.LocalOf(T)); };
  for (size_t First = 0; First < N;) {
    const std::string Key = PartKey(S.Time[First]);
    const int64_t Day = LocalDay(S.Time[First]);
    size_t Last = First;
    while (Last < N && (Monthly ? PartKey(S.Time[Last]) == Key : LocalDay(S.Time[Last]) == Day)) ++Last;
    TSpanFigures Part = SpanFigures(In, R.Unwrapped, First, Last, Foucault);
    Part.Name = Key;
    R.Parts.push_back(Part);
    First = Last;
  }

  // Clock hours with swings or markers, by the moment each began.
  std::map<TRealTimeMs, THourFigures> Hours;
  const auto HourOf = [&Zone](TRealTimeMs T) { return HourStart(Zone, T); };
  for (size_t First = 0; First < N;) {
    const TRealTimeMs Hour = HourOf(S.Time[First]);
    size_t Last = First;
    while (Last < N && HourOf(S.Time[Last]) == Hour) ++Last;
    const TSpanFigures F = SpanFigures(In, R.Unwrapped, First, Last, Foucault);
    THourFigures& H = Hours[Hour];
    H.Start = Hour;
    H.Measured = F.Measured;
    H.ExpectedDegPerHour = F.ExpectedDegPerHour;
    First = Last;
  }
  for (const TDataLogMarker& M : In.Markers) {
    THourFigures& H = Hours[HourOf(M.Time)];
    H.Start = HourOf(M.Time);
    (IsMissedPassMarker(M.Text) ? H.MissedPasses : H.Markers) += 1;
  }
  R.Hours.reserve(Hours.size());
  for (const auto& [Hour, H] : Hours) R.Hours.push_back(H);
  return R;
}
