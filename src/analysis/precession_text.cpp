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
  if (!Span.Published() || !std::isfinite(Span.DeviationSigma)) return UnknownFigureText;
  return Span.Consistent ? ConsistentText : InconsistentText;
}

std::string WithheldReasonText(const TPrecessionSpanFigures& Span) {
  if (Span.Withheld == TWithheld::Filling)
    return std::string(WithheldText(Span.Withheld)) + " (" + Fmt("%.0f", std::floor(Span.FilledFraction * 100)) + " %)";
  return WithheldText(Span.Withheld);
}

std::string PrecessionHourLine(const TPrecessionFigures& F) {
  const TRateFigure& Hour = F.Measured[Span1h];
  const bool Known = Hour.Known();
  return "Precession 1 h: " + FigureText("%+.3f", Hour.RateDegPerHour) + " deg/h +- " +
         FigureText("%.3f", Known ? Hour.StdErrDegPerHour : UnknownFigure) + " (n=" + std::to_string(Hour.Swings) +
         "), Foucault " + FigureText("%+.3f", F.FoucaultDegPerHour) + ", Airy " +
         FigureText("%+.3f", F.AiryDegPerHour) + ", expected " + FigureText("%+.3f", F.ExpectedDegPerHour) + ", off " +
         FigureText("%+.2f", F.DeviationPercent) + " % " + SigmaText(F.DeviationSigma);
}
