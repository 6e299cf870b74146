/*
 * Formats the precession figures for display, writing every figure that is not finite as the
 * unknown text, so NaNs can be passed straight through. The ellipse and minor-axis texts join the
 * published spans with ", " and trim the last separator. When neither the hour span nor the
 * since-talk span is published, they show the hour span's withheld reason.
 */
#include "analysis/precession_text.h"

#include <cmath>

#include "analysis/span_figures.h"
#include "logging/text_format.h"

std::string FigureText(const char* Format, double Value) {
  if (!std::isfinite(Value)) return UnknownFigureText;
  return Fmt(Format, Value);
}

std::string SigmaText(double DeviationSigma) {
  return "(" + FigureText("%.1f", std::fabs(DeviationSigma)) + " sigma)";
}

std::string VerdictText(const TPrecessionSpanFigures& Span) {
  // An unpublished span gets no verdict, even if its Consistent flag is set.
  if (!Span.Published() || !std::isfinite(Span.DeviationSigma)) return UnknownFigureText;
  return Span.Consistent ? ConsistentText : InconsistentText;
}

std::string VerdictText(const TPrecessionSpanFigures& Span, bool Stalled) {
  // Only a published span turns into "stalled"; a withheld span still shows "----" while stalled.
  if (Stalled && Span.Published()) return StalledText;
  return VerdictText(Span);
}

std::string WithheldReasonText(const TPrecessionSpanFigures& Span) {
  if (Span.Withheld == TWithheld::Filling)
    return std::string(WithheldText(Span.Withheld)) + " (" + Fmt("%.0f", std::floor(Span.FilledFraction * 100)) + " %)";
  return WithheldText(Span.Withheld);
}

namespace {
// The slope with its error, and where it came from when the span's own ellipse did not tell it.
std::string SlopeText(const TPrecessionSpanFigures& S) {
  return FigureText("%+.3f", S.EllipseSlopeDegPerHourPerMm) + " +- " +
         FigureText("%.3f", S.EllipseSlopeStdErrDegPerHourPerMm) +
         (S.EllipseFactorOwn       ? ""
          : S.EllipseFactorFromRun ? " from the run"
                                   : " from the laws");
}
}  // namespace

std::string EllipseText(const TPrecessionFigures& F) {
  const TPrecessionSpanFigures& Hour = F.Spans[Span1h];
  const TPrecessionSpanFigures& Talk = F.Spans[SpanSinceTalk];
  // With both spans withheld, the reason comes from the hour span alone.
  if (!Hour.Published() && !Talk.Published()) return UnknownFigureText + (" " + WithheldReasonText(Hour));
  std::string Text = "own ";
  if (Hour.Published()) Text += SlopeText(Hour) + " (1 h), ";
  if (Talk.Published()) Text += SlopeText(Talk) + " (since Talk), ";
  // Airy's slope is shown once, from the hour span when it is published, otherwise from the
  // since-talk span.
  const TPrecessionSpanFigures& Shown = Hour.Published() ? Hour : Talk;
  // At least one span was appended, so Text ends in ", ", and dropping two characters removes that
  // separator.
  return Text.substr(0, Text.size() - 2) + "; Airy " + FigureText("%+.3f", Shown.AirySlopeDegPerHourPerMm) +
         " deg/h per mm";
}

std::string MinorAxisText(const TPrecessionFigures& F) {
  const TPrecessionSpanFigures& Hour = F.Spans[Span1h];
  const TPrecessionSpanFigures& Talk = F.Spans[SpanSinceTalk];
  if (!Hour.Published() && !Talk.Published()) return UnknownFigureText + (" " + WithheldReasonText(Hour));
  std::string Text = "minor axis ";
  // The hour span comes first; each published span appends its figure and its name followed by ",
  // ".
  for (const auto& [Span, Name] : {std::pair{&Hour, " (1 h), "}, std::pair{&Talk, " (since Talk), "}})
    if (Span->Published())
      Text +=
          FigureText("%+.3f", Span->MinorAxisMm) + " +- " + FigureText("%.3f", Span->MinorAxisStdErrMm) + " mm" + Name;
  // The early return ensures one span was added, so the last two characters are always the
  // trailing ", ".
  return Text.substr(0, Text.size() - 2);
}

std::string StallText(const TPrecessionFigures& F) {
  if (!F.Stalled) return "";
  return "Swing plane stalled near " + FigureText("%.1f", F.StallAzimuthDeg) + " deg for " +
         FigureText("%.1f", F.StallHours) + " h, minor axis " + FigureText("%+.2f", F.StallMinorAxisMm) + " mm";
}

std::string PrecessionHourLine(const TPrecessionFigures& F) {
  const TRateFigure& Hour = F.Measured[Span1h];
  const bool Known = Hour.Known();
  return "Precession 1 h: " + FigureText("%+.3f", Hour.RateDegPerHour) + " deg/h +- " +
         FigureText("%.3f", Known ? Hour.StdErrDegPerHour : UnknownFigure) + " (n=" + std::to_string(Hour.Swings) +
         "), Foucault " + FigureText("%+.3f", F.FoucaultDegPerHour) + ", Airy " +
         FigureText("%+.3f", F.AiryDegPerHour) + ", expected " + FigureText("%+.3f", F.ExpectedDegPerHour) +
         (F.Stalled ? std::string(", ") + StalledText
                    : ", off " + FigureText("%+.2f", F.DeviationPercent) + " % " + SigmaText(F.DeviationSigma));
}
