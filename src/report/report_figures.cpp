#include "report/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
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

// One span being filled: its accumulator, its bounds in seconds from the run's first swing, and
// where its swings came from.
struct TOpenSpan {
  TOpenSpan(double BeginS, double EndS, double LatitudeDeg, size_t First)
      : Span(BeginS, LatitudeDeg), BeginS(BeginS), EndS(EndS), First(First) {}
  TSpanAccumulator Span;
  double BeginS, EndS;  // EndS == BeginS: no length, nothing withheld for gaps
  size_t First;
  TSpanSource Source;

  void Add(const TSwingSeries& S, size_t K, TRealTimeMs Origin) {
    Span.Add(SampleOf(S, K, Origin));
    (S.Precise(K) ? Source.PreciseSwings : Source.LogSwings) += 1;
  }
  TPrecessionSpanFigures Figures(const std::optional<TEllipseTerms>& Prior = std::nullopt) const {
    return Span.Figures(EndS, Source.AxisResolutionMm(), Prior ? &*Prior : nullptr);
  }
};

// The ellipse's terms a span's figures found, as the prior of shorter spans; none (the laws')
// while they are withheld or found none.
std::optional<TEllipseTerms> TermsOf(const TPrecessionSpanFigures& F) {
  if (F.Published() && F.EllipseTerms.Known()) return F.EllipseTerms;
  return std::nullopt;
}

// The share of [BeginS, EndS] that lies within the stalls (in time order, disjoint); for a span of
// no length, 1 when its moment lies within one.
double StalledShareOf(const std::vector<TReportStall>& Stalls, double BeginS, double EndS) {
  double Within = 0;
  for (const TReportStall& St : Stalls) {
    if (St.FromS > EndS) break;
    if (EndS <= BeginS) {
      if (St.FromS <= BeginS && BeginS <= St.ToS) return 1;
      continue;
    }
    Within += std::max(0.0, std::min(EndS, St.ToS) - std::max(BeginS, St.FromS));
  }
  return EndS > BeginS ? Within / (EndS - BeginS) : 0.0;
}

}  // namespace

TReportFigures ComputeReportFigures(const TReportInput& In, double LatitudeDeg) {
  TReportFigures R;
  const TSwingSeries& S = In.Swings;
  const size_t N = S.Size();
  R.LatitudeDeg = LatitudeDeg;
  const double Foucault = FoucaultRateDegPerHour(LatitudeDeg);

  // The angle made continuous modulo 180 degrees; across a gap in the records the plane has
  // turned on meanwhile, by the law's rate when the latitude is known. The stall watch follows it.
  R.Unwrapped.resize(N, std::nanf(""));
  const TRealTimeMs Origin = N > 0 ? S.Time[0] : 0;
  TStallWatch Watch;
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
    Watch.Add(static_cast<double>(S.Time[K] - Origin) / 1000.0, Last, S.Minor[K], S.Settling(K), Foucault);
  }
  {
    std::vector<TStall> Stalls = Watch.Ended();
    if (Watch.Stalled()) Stalls.push_back(Watch.Current());
    for (const TStall& St : Stalls) {
      TReportStall Named;
      static_cast<TStall&>(Named) = St;
      Named.From = Origin + std::llround(St.FromS * 1000.0);
      Named.To = Origin + std::llround(St.ToS * 1000.0);
      R.Stalls.push_back(Named);
    }
  }

  R.Whole.Name = "whole run";
  if (N == 0) return R;
  const double RunEndS = static_cast<double>(S.Time[N - 1] - Origin) / 1000.0;
  const auto Seconds = [Origin](TRealTimeMs T) { return static_cast<double>(T - Origin) / 1000.0; };
  // A calendar span [Begin, End) cut to the run's first and last swing.
  const auto Clipped = [&](TRealTimeMs Begin, TRealTimeMs End, size_t First) {
    return TOpenSpan(std::max(0.0, Seconds(Begin)), std::min(RunEndS, Seconds(End)), LatitudeDeg, First);
  };

  {
    TLineMoments Line;
    for (size_t K = 0; K < N; ++K)
      if (std::isfinite(R.Unwrapped[K])) Line.Add(static_cast<double>(S.Time[K] - S.Time[0]) / 1000.0, R.Unwrapped[K]);
    R.MeanTime = S.Time[0] + static_cast<TLogTimeMs>(std::llround(Line.MeanT * 1000.0));
    R.MeanAngleDeg = Line.N > 0 ? Line.MeanY : UnknownFigure;
  }

  // Days, or months when the run is longer than two months; and clock hours. One pass.
  const bool Monthly = S.Time[N - 1] - S.Time[0] > 62 * MsPerDay;
  const TLocalZone& Zone = In.Zone;
  const auto PartKey = [Monthly, &Zone](TRealTimeMs T) {
    const std::string Date = IsoDate(Zone.LocalOf(T));
    return Monthly ? Date.substr(0, 7) : Date;
  };
  const auto LocalDay = [&Zone](TRealTimeMs T) { return DayOf(Zone.LocalOf(T)); };
  const auto HourOf = [&Zone](TRealTimeMs T) { return HourStart(Zone, T); };
  const auto OpenPart = [&](size_t K) {
    if (Monthly) return TOpenSpan(Seconds(S.Time[K]), Seconds(S.Time[K]), LatitudeDeg, K);
    const TLogTimeMs Local = Zone.LocalOf(S.Time[K]);
    const TRealTimeMs DayStart = S.Time[K] - (Local - DayOf(Local) * MsPerDay);
    return Clipped(DayStart, DayStart + MsPerDay, K);
  };
  // The whole run up to the span's end tells the shorter span its ellipse's terms.
  TOpenSpan Whole(0, 0, LatitudeDeg, 0);
  const auto ClosePart = [&](const TOpenSpan& P, size_t Last) {
    TSpanFigures F;
    static_cast<TPrecessionSpanFigures&>(F) = P.Figures(TermsOf(Whole.Figures()));
    F.Name = PartKey(S.Time[P.First]);
    F.From = S.Time[P.First];
    F.To = S.Time[Last - 1];
    F.Source = P.Source;
    R.Parts.push_back(std::move(F));
  };
  std::map<TRealTimeMs, THourFigures> Hours;
  const auto CloseHour = [&](const TOpenSpan& P, TRealTimeMs Start) {
    THourFigures& H = Hours[Start];
    static_cast<TPrecessionSpanFigures&>(H) = P.Figures(TermsOf(Whole.Figures()));
    H.Start = Start;
    H.Source = P.Source;
    H.StalledShare = StalledShareOf(R.Stalls, P.BeginS, P.EndS);
  };

  TOpenSpan Part = OpenPart(0);
  std::string Key = PartKey(S.Time[0]);
  int64_t Day = LocalDay(S.Time[0]);
  TRealTimeMs Hour = HourOf(S.Time[0]);
  TOpenSpan HourSpan = Clipped(Hour, Hour + MsPerHour, 0);
  for (size_t K = 0; K < N; ++K) {
    const TRealTimeMs T = S.Time[K];
    if (Monthly ? PartKey(T) != Key : LocalDay(T) != Day) {
      ClosePart(Part, K);
      Part = OpenPart(K);
      Key = PartKey(T);
      Day = LocalDay(T);
    }
    if (HourOf(T) != Hour) {
      CloseHour(HourSpan, Hour);
      Hour = HourOf(T);
      HourSpan = Clipped(Hour, Hour + MsPerHour, K);
    }
    Whole.Add(S, K, Origin);
    Part.Add(S, K, Origin);
    HourSpan.Add(S, K, Origin);
  }
  ClosePart(Part, N);
  CloseHour(HourSpan, Hour);
  static_cast<TPrecessionSpanFigures&>(R.Whole) = Whole.Figures();
  R.Whole.Name = "whole run";
  R.Whole.From = S.Time[0];
  R.Whole.To = S.Time[N - 1];
  R.Whole.Source = Whole.Source;

  // Each stall's swings as a span of their own: the minor axis that held the plane, and the rate
  // it stood at.
  const std::optional<TEllipseTerms> WholeTerms = TermsOf(R.Whole);
  for (TReportStall& St : R.Stalls) {
    const size_t First = static_cast<size_t>(std::lower_bound(S.Time.begin(), S.Time.end(), St.From) - S.Time.begin());
    TOpenSpan Span(St.FromS, St.ToS, LatitudeDeg, First);
    double Low = UnknownFigure, High = UnknownFigure;
    for (size_t K = First; K < N && S.Time[K] <= St.To; ++K) {
      Span.Add(S, K, Origin);
      const double U = R.Unwrapped[K];
      if (S.Settling(K) || !std::isfinite(U)) continue;
      Low = std::isfinite(Low) ? std::min(Low, U) : U;
      High = std::isfinite(High) ? std::max(High, U) : U;
    }
    St.Figures = Span.Figures(WholeTerms);
    St.SpreadDeg = High - Low;
  }

  for (const TDataLogMarker& M : In.Markers) {
    THourFigures& H = Hours[HourOf(M.Time)];
    H.Start = HourOf(M.Time);
    (IsMissedPassMarker(M.Text) ? H.MissedPasses : H.Markers) += 1;
  }
  R.Hours.reserve(Hours.size());
  for (const auto& [Start, H] : Hours) R.Hours.push_back(H);
  return R;
}

const char* VerdictOf(const TPrecessionSpanFigures& F, bool Stalled) {
  if (!F.Published() || !std::isfinite(F.DeviationSigma)) return nullptr;
  if (Stalled) return "stalled";
  return F.Consistent ? "consistent with the law" : "off the law";
}

const TReportStall* TReportFigures::LongestStall() const {
  const TReportStall* Longest = nullptr;
  for (const TReportStall& St : Stalls)
    if (!Longest || St.ToS - St.FromS > Longest->ToS - Longest->FromS) Longest = &St;
  return Longest;
}

double TSpanSource::AxisResolutionMm() const {
  const double Precise = PreciseSwings > 0 ? PreciseAxisResolutionMm : 0.0;
  const double Log = LogSwings > 0 ? DataLogAxisResolutionMm : 0.0;
  return Precise + Log > 0 ? std::max(Precise, Log) : PreciseAxisResolutionMm;
}

const char* TSpanSource::Text() const {
  if (PreciseSwings > 0 && LogSwings > 0) return "precise rows and data log";
  if (PreciseSwings > 0) return "precise rows";
  return LogSwings > 0 ? "data log" : "";
}

const char* TSpanSource::Key() const {
  if (PreciseSwings > 0 && LogSwings > 0) return "rows_and_data_log";
  if (PreciseSwings > 0) return "rows";
  return LogSwings > 0 ? "data_log" : "";
}

TSwingSample SampleOf(const TSwingSeries& S, size_t K, TRealTimeMs Origin) {
  TSwingSample W;
  W.TimeS = static_cast<double>(S.Time[K] - Origin) / 1000.0;
  W.AngleDeg = S.Angle[K];
  W.SemiMajorMm = S.Major[K];
  W.SemiMinorMm = S.Minor[K];
  W.PeriodS = S.Period[K];
  W.AmplitudeMm = S.Amplitude[K];
  W.Settling = S.Settling(K);
  return W;
}
