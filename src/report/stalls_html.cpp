// The section "Stalls" of the report's page.

#include <cmath>

#include "analysis/precession_laws.h"
#include "report/plot_ticks.h"
#include "report/report_suspension.h"
#include "report/svg_plot.h"

namespace {

// A table cell of class n for a number, its text escaped for the page.
std::string NumberCell(const std::string& Text) {
  return "<td class=\"n\">" + XmlEscape(Text) + "</td>";
}

// Why no stall is named.
std::string NoStallText(double LatitudeDeg) {
  // The turn the law gives over StallMinimumS. When this is not finite, the latitude is taken as
  // unknown.
  const double LawTurnDeg = std::fabs(FoucaultRateDegPerHour(LatitudeDeg)) * StallMinimumS / 3600.0;
  if (!std::isfinite(LawTurnDeg))
    return "No stall is named: without a latitude nothing says how far the plane should have turned.";
  // Below twice the band, a plane that follows the law hardly moves more than a stalled one. The
  // page then blames the latitude rather than saying that no stall occurred.
  if (LawTurnDeg < 2 * StallBandDeg)
    return "No stall is named: at this latitude Foucault's law turns the plane " + FormatNumber(LawTurnDeg, 1) +
           "° an hour, too little for a plane that stands still to stand out (" + FormatNumber(2 * StallBandDeg, 0) +
           "° needed).";
  return "No stall: the swing plane never stood within " + FormatNumber(StallBandDeg, 0) + "° for " +
         FormatNumber(StallMinimumS / 3600.0, 0) + " h.";
}

}  // namespace

std::string StallsHtml(const TReportFigures& F, const TReportSuspension& Su, const TLocalZone& Zone) {
  std::string H = "<h2 id=\"stalls\">Stalls</h2>\n";
  H += "<p>A stall: the swing plane stood within " + FormatNumber(StallBandDeg, 0) + "° for " +
       FormatNumber(StallMinimumS / 3600.0, 0) + " h or more while Foucault's law would have turned it by at least " +
       FormatNumber(2 * StallBandDeg, 0) +
       "° an hour. The swing's ellipse, fed by an anisotropic support or by the drive, turns the plane against the "
       "Earth (Airy's precession and the drive's turn) as fast as the Earth turns it on. A clock hour half or more "
       "within a stall is \"stalled\" and not called off the law; a stall's swings enter no azimuth figure of the "
       "suspension. It ends when the plane has turned by more than " +
       FormatNumber(2 * StallBandDeg, 0) + "° within " + FormatNumber(StallMinimumS / 3600.0, 0) +
       " h (a stalled plane may creep by a degree an hour), or when the records stop for more than " +
       FormatNumber(StallGapS / 60.0, 0) + " minutes.</p>\n";
  // With no stall the section holds only the definition and the reason, with no table.
  if (F.Stalls.empty()) return H + "<p id=\"stalls-none\">" + XmlEscape(NoStallText(F.LatitudeDeg)) + "</p>\n";

  // One cause, derived from the suspension's stiff axis rather than from each stall, fills the
  // Held by column of every row.
  const std::string Cause = StallCause(StallStiffAxisDeg(Su.Figures));
  H += "<div class=\"scroll\"><table class=\"stalls\">\n<thead><tr><th>From</th><th>To</th><th>Hours</th>"
       "<th>Azimuth (°)</th><th>Minor axis (mm)</th><th>Rate while stalled (°/h)</th><th>Held by</th></tr></thead>\n"
       "<tbody>\n";
  // A year of a stalling pendulum may hold many: the page lists the first ones, summary.json all.
  constexpr size_t MaxRows = 100;
  for (size_t K = 0; K < F.Stalls.size() && K < MaxRows; ++K) {
    const TReportStall& St = F.Stalls[K];
    const TPrecessionSpanFigures& P = St.Figures;
    // The first 16 characters of an ISO time keep the date and the time to the minute. An ongoing
    // stall's end is marked as the run's end.
    H += "<tr><td>" + XmlEscape(Zone.FormatIso(St.From).substr(0, 16)) + "</td><td>" +
         XmlEscape(Zone.FormatIso(St.To).substr(0, 16)) + (St.Ongoing ? " (the run's end)" : "") + "</td>";
    H += NumberCell(FormatNumber(St.Hours(), 1));
    // The spread is added only when finite, as in "12.3 (within 0.8)".
    H += NumberCell(FormatNumber(St.AzimuthDeg, 1) +
                    (std::isfinite(St.SpreadDeg) ? " (within " + FormatNumber(St.SpreadDeg, 1) + ")" : ""));
    // The minor axis with its error where the stall's swings carry it as a span, else the watch's mean.
    H += NumberCell(P.Published() ? FormatWithError(P.MinorAxisMm, P.MinorAxisStdErrMm, 2)
                                  : FormatNumber(St.MinorAxisMm, 2));
    // Four dashes mark a stall whose own rate was not measured.
    H += NumberCell(P.Measured.Known() ? FormatWithError(P.Measured.RateDegPerHour, P.Measured.StdErrDegPerHour)
                                       : std::string("----"));
    H += "<td>" + XmlEscape(Cause) + "</td></tr>\n";
  }
  H += "</tbody>\n</table></div>\n";
  // Only the count of rows left over is given: with 130 stalls, "30 more".
  if (F.Stalls.size() > MaxRows)
    H += "<p>" + std::to_string(F.Stalls.size() - MaxRows) + " more in summary.json (\"stalls\").</p>\n";
  // Reached only with at least one stall, because the empty case returned earlier.
  const TReportStall* Longest = F.LongestStall();
  H += "<p id=\"stalls-longest\">" + std::to_string(F.Stalls.size()) + (F.Stalls.size() == 1 ? " stall" : " stalls") +
       ", " + FormatNumber(Longest->Hours(), 1) + " h the longest, near " + FormatNumber(Longest->AzimuthDeg, 1) +
       "°. The minor axis is the stall's mean with the error of its measurement; the azimuth is "
       "where the plane stood, with how far apart the stall's swings' angles lay at most.</p>\n";
  return H;
}
