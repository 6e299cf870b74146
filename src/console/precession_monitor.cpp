/*
 * Keeps the latitude and the precession tracker for the console, and pushes their figures to the
 * Precession window and the event log. The constructor hooks the latitude field's Enter key and
 * fills the window once. LoadSite then settles the latitude from the command line, the site file
 * or the simulated pendulum, rewriting the site file for a simulation. Each SwingRecorded rounds
 * the row, feeds the tracker, refreshes the shared figures and the window, and logs stall changes
 * plus one line per new hour. Each latitude change and each new swing goes through Refresh, so the
 * figures, the window and the tracker stay in step.
 */
#include "console/precession_monitor.h"

#include <cmath>
#include <ctime>
#include <filesystem>

#include "analysis/precession_laws.h"
#include "analysis/precession_text.h"
#include "analysis/site_file.h"
#include "model/deferred_errors.h"
#include "model/text_limits.h"

namespace {

// The local time Seconds before the clock's now, "2026-01-01 03:12:00".
std::string LocalTimeBefore(const TClock& Clock, double Seconds) {
  // Seconds are rounded to whole milliseconds, so 90.5 s before now subtracts 90500 ms.
  const int64_t Ms = LocalClockMs(Clock) - static_cast<int64_t>(std::llround(Seconds * 1000.0));
  // Floors toward minus infinity, so -1 ms gives second -1 rather than 0.
  const std::time_t Whole = static_cast<std::time_t>(Ms >= 0 ? Ms / 1000 : (Ms - 999) / 1000);
  std::tm Tm{};
  // gmtime_r applies no zone shift to a count that LocalClockMs already gives in local time.
  gmtime_r(&Whole, &Tm);
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%d %H:%M:%S", &Tm);
  return Text;
}

std::string LatitudeText(double LatitudeDeg) {
  const std::string Line = FormatSiteFile(LatitudeDeg);  // "Latitude_deg=52.5\n"
  // Takes the text between '=' and the final character: for "Latitude_deg=52.5\n" that is
  // substr(13, 4), "52.5".
  return Line.substr(Line.find('=') + 1, Line.size() - Line.find('=') - 2);
}

}  // namespace

std::vector<TStalledSpan> StallsInRealTime(const TPrecessionTracker& Tracker, int64_t NowMs) {
  const TStallWatch& Watch = Tracker.Stalls();
  const auto Ms = [&](double S) {
    // Places tracker seconds in wall time by their distance from the last swing: a stall starting
    // 600 s before it begins at NowMs − 600000.
    return NowMs - static_cast<int64_t>(std::llround((Tracker.LastSwingS() - S) * 1000));
  };
  std::vector<TStalledSpan> Stalls;
  for (const TStall& S : Watch.Ended()) Stalls.push_back({Ms(S.FromS), Ms(S.ToS), S.AzimuthDeg});
  // A stall still going on ends at NowMs.
  if (Watch.Stalled()) Stalls.push_back({Ms(Watch.Current().FromS), NowMs, Watch.Current().AzimuthDeg});
  return Stalls;
}

double CivilSeconds(const TLocalTime& T) {
  // Days times 86400 plus the time of day, e.g. 01:00:00.500 adds 3600.5. A jump in the local
  // clock makes these seconds jump as well.
  return static_cast<double>(DaysFromCivil(T.Year, T.Month, T.Day)) * 86400.0 + T.Hour * 3600.0 + T.Minute * 60.0 +
         T.Second + T.Millisecond / 1000.0;
}

TPrecessionMonitor::TPrecessionMonitor(TLogging& Logging, TFormMain& Form, TFormPrecession& Window,
                                       TPrecessionFigures& Figures, const TClock& Clock)
    : FLogging(Logging), FForm(Form), FWindow(Window), FFigures(Figures), FClock(Clock) {
  // The default until the program replaces it; it must be replaced before swings arrive if their
  // times are to come from another clock.
  SecondsNow = [this] { return CivilSeconds(FClock.Now()); };
  FWindow.OnLatitudeEnter = [this] { LatitudeEnter(); };
  // Fills the window at once, with the latitude still unknown.
  Refresh();
  ShowLatitude();
}

std::string TPrecessionMonitor::SitePath() const {
  return FLogging.LoggingPath + SiteFileName;
}

void TPrecessionMonitor::LoadSite() {
  TSiteReading Site = ReadSiteFile(SitePath());
  // Only a present but invalid file is moved aside; a missing file is left alone.
  if (Site.Present && !Site.Valid) {
    const std::string Kept = SitePath() + ".bad";
    std::error_code Ec;
    std::filesystem::rename(SitePath(), Kept, Ec);
    const std::string Message = Cut255("Site File " + Site.Problem);
    FForm.MemoAdd(Message);
    // A failed rename is reported in the memo and is not thrown.
    FForm.MemoAdd(Ec ? Cut255("Can't keep Site File: " + Ec.message()) : Cut255("Site File kept as " + Kept));
    FLogging.AddToEventLog(Message);
  }
  // Beside its simulator the data folder is the simulation's: its site file tells precessa-report
  // the latitude the logs were made at, so it is the simulated pendulum's, whatever it said.
  TDeferredErrors Deferred;
  // The file is rewritten only when it lacks exactly the simulated latitude; an equal value leaves
  // it untouched.
  if (std::isfinite(SimulatedLatitudeDeg) && !(Site.Valid && Site.LatitudeDeg == SimulatedLatitudeDeg)) {
    const std::string Simulated = LatitudeText(SimulatedLatitudeDeg);
    const std::string Line =
        Site.Valid ? "Site File said Latitude_deg=" + LatitudeText(Site.LatitudeDeg) +
                         "; the simulated pendulum's latitude " + Simulated + " is written in its place (read this " +
                         "folder's earlier logs with precessa-report --latitude " + LatitudeText(Site.LatitudeDeg) + ")"
                   : "Site File written with the simulated pendulum's latitude " + Simulated + " for precessa-report";
    // Writes go through Deferred, whose RaiseFirst comes only after the latitude and the window
    // have been settled.
    Deferred.Try([&] { WriteSiteFile(SitePath(), SimulatedLatitudeDeg); });
    FForm.MemoAdd(Cut255(Line));
    Deferred.Try([&] { FLogging.AddToEventLog(Cut255(Line)); });
    // From here on the site counts as holding the simulated latitude, which is used below unless
    // the command line gives one.
    Site.Valid = true;
    Site.LatitudeDeg = SimulatedLatitudeDeg;
  }
  // The command line wins, then the site file; with neither, the latitude is unknown.
  if (std::isfinite(OptionLatitudeDeg))
    FLatitudeDeg = OptionLatitudeDeg;
  else if (Site.Valid)
    FLatitudeDeg = Site.LatitudeDeg;
  else
    FLatitudeDeg = UnknownFigure;
  Refresh();
  ShowLatitude();
  Deferred.RaiseFirst();
}

void TPrecessionMonitor::TalkStarted() {
  FTracker.Start(SecondsNow());
  FHoursLogged = 0;
  Refresh();
}

void TPrecessionMonitor::SwingRecorded(const TSwingRow& Row) {
  // A swing before any TalkStarted starts the spans itself.
  if (!FTracker.Started()) TalkStarted();
  // The figures at the precision the row file keeps, so that a reader of the rows gets the same.
  const auto Rounded = [](double Value, double Step) { return std::round(Value / Step) * Step; };
  TSwingSample Swing;
  // The swing's time comes from SecondsNow, not from the row.
  Swing.TimeS = SecondsNow();
  Swing.AngleDeg = Rounded(Row.AngleDeg, 0.001);
  Swing.SemiMajorMm = Rounded(Row.SemiMajorMm, 0.01);
  Swing.SemiMinorMm = Rounded(Row.SemiMinorMm, 0.01);
  Swing.PeriodS = Rounded(Row.PeriodS, 1e-6);
  Swing.AmplitudeMm = Rounded(Row.AmplitudeMm, 0.01);
  Swing.Settling = Row.Settling;
  const TStallChange Change = FTracker.AddSwing(Swing, FLatitudeDeg);
  Refresh();
  const TStall& Stall = FTracker.Stalls().Current();
  if (Change == TStallChange::Stalled) {
    const double Now = FTracker.LastSwingS();
    // The stall start's local time is found from its distance to the last swing.
    FLogging.AddToEventLog(StalledLine(Stall, LocalTimeBefore(FClock, Now - Stall.FromS), Now, StiffAxisDeg));
  } else if (Change == TStallChange::MovingAgain) {
    FLogging.AddToEventLog(MovingAgainLine(Stall));
  }
  // Whole hours of tracker time; 3600 s makes Hours 1. A gap of several hours logs one line, not
  // one per hour.
  const auto Hours = static_cast<int64_t>(std::floor(FTracker.LastSwingS() / 3600.0));
  if (Hours > FHoursLogged) {
    FHoursLogged = Hours;
    FLogging.AddToEventLog(PrecessionHourLine(FFigures));
  }
}

void TPrecessionMonitor::LatitudeEnter() {
  double Latitude = 0;
  // A rejected entry puts the current latitude back in the field.
  if (!ParseLatitude(FWindow.TbxLatitude.Text, Latitude)) {
    FForm.MemoAdd(Cut255("Latitude \"" + FWindow.TbxLatitude.Text + "\" is not a number in -90..90"));
    ShowLatitude();
    return;
  }
  FLatitudeDeg = Latitude;
  Refresh();
  ShowLatitude();
  // Beside the simulator the site file stays the simulated pendulum's, the latitude of its logs.
  if (std::isfinite(SimulatedLatitudeDeg)) {
    const std::string Line = "Latitude_deg=" + LatitudeText(Latitude) +
                             " for this run; Site.txt keeps the simulated pendulum's " +
                             LatitudeText(SimulatedLatitudeDeg);
    FForm.MemoAdd(Cut255(Line));
    FLogging.AddToEventLog(Cut255(Line));
    return;
  }
  TDeferredErrors Deferred;
  Deferred.Try([&] { WriteSiteFile(SitePath(), Latitude); });
  Deferred.Try([&] { FLogging.AddToEventLog("Site Latitude_deg=" + LatitudeText(Latitude)); });
  Deferred.RaiseFirst();
}

void TPrecessionMonitor::ShowSettling(bool Settling, int Remaining) {
  FWindow.ShowSettling(Settling, Remaining);
}

void TPrecessionMonitor::Refresh() {
  // The figures are filled with the current latitude before the window reads them.
  FTracker.Fill(FFigures, FLatitudeDeg, AxisResolutionMm);
  FWindow.ShowFigures(FFigures);
}

void TPrecessionMonitor::ShowLatitude() {
  // An unknown (NaN) latitude shows as the unknown-figure text.
  FWindow.TbxLatitude.Text = std::isfinite(FLatitudeDeg) ? LatitudeText(FLatitudeDeg) : UnknownFigureText;
}
