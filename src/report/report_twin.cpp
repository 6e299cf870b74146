/*
 * Builds the twin from a report's figures; each value is either TwinValueOf with its standard
 * error and a sentence on its source, or TwinMissing with the reason it is not known. The period,
 * its thermal slope and the temperature come from the suspension's half-hour period points, and
 * the anisotropy and stiff axis from the suspension fit. The amplitude and the share at maximal
 * current come from the last day through TBlockMeans, and the last swing's azimuth and minor axis
 * from a line through the last minutes. The twin is then passed through twin.json and back until
 * it parses, and TwinNote lists what is taken as ideal.
 */
#include "report/report_twin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "report/plot_ticks.h"
#include "report/twin_drive.h"
#include "report/twin_values.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Milliseconds as hours with one decimal: 5400000 gives "1.5 h".
std::string Hours(double Ms) {
  return FormatNumber(Ms / 3600000.0, 1) + " h";
}

// The mean of values over time with its standard error from the scatter of half-hour means
// (neighbouring swings are alike; half hours nearly independent), or of the values themselves
// while there are fewer than two half hours.
struct TScatterMean {
  double Mean = NaN, StdErr = NaN;
  size_t Count = 0;
  int Blocks = 0;
};

// A value goes into the block of its time divided by TwinBlockMs, and a new block starts whenever
// that differs from the last value's, so values must come in time order or a half hour is split in
// two.
class TBlockMeans {
 public:
  void Add(int64_t TimeMs, double V) {
    const int64_t Block = TimeMs / TwinBlockMs;
    if (FMeans.empty() || Block != FBlock) {
      FMeans.push_back({0, 0});
      FBlock = Block;
    }
    FMeans.back().first += V;
    FMeans.back().second += 1;
    FSum += V;
    FSquares += V * V;
    ++FCount;
  }
  TScatterMean Result() const {
    TScatterMean R;
    R.Count = FCount;
    if (FCount == 0) return R;
    const double N = static_cast<double>(FCount);
    R.Mean = FSum / N;
    // Half hours with a tenth of their swings or more.
    std::vector<double> Means;
    for (const auto& [Sum, Count] : FMeans)
      if (Count >= 45) Means.push_back(Sum / Count);
    R.Blocks = static_cast<int>(Means.size());
    if (Means.size() >= 2) {
      double M = 0, S = 0;
      for (double X : Means) M += X;
      M /= static_cast<double>(Means.size());
      for (double X : Means) S += (X - M) * (X - M);
      // The block means' standard deviation over the root of their number: means 10 and 12 give 1.
      R.StdErr = std::sqrt(S / static_cast<double>(Means.size() - 1) / static_cast<double>(Means.size()));
    } else if (FCount >= 2) {
      // The population variance over N - 1 equals the sample variance over N: values 1 and 3 give
      // 1.
      R.StdErr = std::sqrt(std::max(FSquares / N - R.Mean * R.Mean, 0.0) / (N - 1));
    }
    return R;
  }

 private:
  std::vector<std::pair<double, double>> FMeans;
  int64_t FBlock = 0;
  double FSum = 0, FSquares = 0;
  size_t FCount = 0;
};

// The period at the mean temperature, the temperature, and the slope, from the half-hour means.
void FitPeriod(const TReportSuspension& Su, TTwin& T) {
  const TSuspensionFigures& F = Su.Figures;
  // Without precise rows all three carry the suspension's own reason.
  if (Su.Rows == 0) {
    T.PeriodS = T.TemperatureC = T.PeriodPpmPerK = TwinMissing(Su.Reason);
    return;
  }
  T.PeriodPpmPerK = std::isfinite(F.PeriodPpmPerK) ? TwinValueOf(F.PeriodPpmPerK, F.PeriodPpmPerKStdErr,
                                                                 "the period's thermal fit over half-hour means")
                                                   : TwinMissing(F.ThermalReason);
  const std::vector<TPeriodPoint>& P = F.PeriodPoints;
  if (P.size() < 2) {
    T.PeriodS = T.TemperatureC = TwinMissing("fewer than two half hours of steady swings with a period");
    return;
  }
  double Swings = 0, Temperature = 0, Period = 0;
  // Means weighted by each point's swings: a point of 900 swings counts nine times one of 100.
  for (const TPeriodPoint& X : P) {
    Swings += X.Swings;
    Temperature += X.TemperatureC * X.Swings;
    Period += X.PeriodS * X.Swings;
  }
  Temperature /= Swings;
  Period /= Swings;
  // With the thermal line the period is its value at the mean temperature and the scatter is about
  // the line; else the mean and the scatter about it.
  const bool Line = std::isfinite(F.PeriodPpmPerK) && std::isfinite(F.PeriodAtMeanS);
  const double AtMean = Line ? F.PeriodAtMeanS : Period;
  const double Slope = Line ? F.PeriodPpmPerK * 1e-6 : 0.0;
  const double Mean = Line ? F.MeanTemperatureC : Temperature;
  double Squares = 0, TemperatureSquares = 0;
  for (const TPeriodPoint& X : P) {
    // The slope is a relative change per kelvin: at 4 s, 10 ppm/K and 2 K above the mean the line
    // gives 4.00008 s.
    const double R = X.PeriodS - AtMean * (1 + Slope * (X.TemperatureC - Mean));
    Squares += R * R;
    TemperatureSquares += (X.TemperatureC - Temperature) * (X.TemperatureC - Temperature);
  }
  const double N = static_cast<double>(P.size());
  // One degree of freedom goes to the mean and one more to the slope, never fewer than one left.
  const double Freedom = std::max(N - (Line ? 2.0 : 1.0), 1.0);
  const std::string Source = std::to_string(P.size()) + " half-hour means of the precise rows' period";
  T.PeriodS = TwinValueOf(AtMean, std::sqrt(Squares / Freedom / N),
                          Source + " (the amplitude's part removed; the swing as its drive keeps it)" +
                              (Line ? ", at the mean temperature" : ""));
  // The error is the unweighted scatter of the points' temperatures about the weighted mean, even
  // when the value given is the fit's mean temperature.
  T.TemperatureC = TwinValueOf(Line ? Mean : Temperature, std::sqrt(TemperatureSquares / (N - 1) / N),
                               "the mean temperature of the " + Source);
}

// The amplitude and the drive's share of maximal current over the last day.
void FitLastDay(const TReportInput& In, const TDriveLog& Drive, TTwin& T) {
  const TSwingSeries& S = In.Swings;
  // The window ends at the last swing, so S must not be empty; FitReportTwin checks that.
  const TRealTimeMs From = S.Time.back() - TwinLastSpanMs;
  TBlockMeans Amplitude, Share;
  // First ends as the earliest time inside the window, so Span is the time actually covered and
  // may be shorter than TwinLastSpanMs.
  TRealTimeMs First = S.Time.back();
  for (size_t K = 0; K < S.Size(); ++K) {
    if (S.Time[K] < From) continue;
    First = std::min(First, S.Time[K]);
    if (S.Precise(K) && !S.Settling(K) && std::isfinite(S.Amplitude[K]) && S.Amplitude[K] > 0)
      Amplitude.Add(S.Time[K], S.Amplitude[K]);
    // Drive.Current is read at the swing's own index; swings beyond its length or of unknown
    // current are left out, and the mean of these ones and zeros is the share at maximal current.
    if (K < Drive.Current.size() && Drive.Current[K] != TDriveCurrent::Unknown)
      Share.Add(S.Time[K], Drive.Current[K] == TDriveCurrent::Maximal ? 1.0 : 0.0);
  }
  const std::string Span = Hours(static_cast<double>(S.Time.back() - First));
  const TScatterMean A = Amplitude.Result();
  T.AmplitudeMm = A.Count >= 2 ? TwinValueOf(A.Mean, A.StdErr,
                                             "the measured amplitude of " + std::to_string(A.Count) +
                                                 " precise rows over the last " + Span + ", error from half-hour means")
                               : TwinMissing("no measured amplitude in the precise rows of the last day");
  const TScatterMean M = Share.Result();
  T.MaximalCurrentShare = M.Count >= 2
                              ? TwinValueOf(M.Mean, M.StdErr,
                                            "the data log's status of " + std::to_string(M.Count) +
                                                " swings over the last " + Span + ", error from half-hour means")
                              : TwinMissing("the data logs show no swing driven at the maximal or the minimal current");
}

// The last swing's plane and minor axis: the line through the last minutes' angles at the last
// swing, the mean of their minor axes.
void FitState(const TReportInput& In, const TReportFigures& F, TTwin& T) {
  const TSwingSeries& S = In.Swings;
  const TRealTimeMs Last = S.Time.back();
  T.StateTime = In.Zone.FormatIso(Last);
  double N = 0, St = 0, Sa = 0, Stt = 0, Sta = 0, Saa = 0, MinorN = 0, Minor = 0, MinorSquares = 0;
  bool Precise = true;
  // The angles from the last one's, so that a long run's thousands of degrees cost no digits.
  double Reference = std::numeric_limits<double>::quiet_NaN();
  // Walks back from the last swing while it lies within TwinStateSpanMs; settling swings and those
  // with no unwrapped angle add nothing to the line or the minor axis.
  for (size_t K = S.Size(); K-- > 0 && S.Time[K] >= Last - TwinStateSpanMs;) {
    if (S.Settling(K) || K >= F.Unwrapped.size() || !std::isfinite(F.Unwrapped[K])) continue;
    if (std::isnan(Reference)) Reference = F.Unwrapped[K];
    // Time in seconds before the last swing (0 or negative), so the line's intercept is the angle
    // at the last swing.
    const double Ts = static_cast<double>(S.Time[K] - Last) / 1000.0, A = F.Unwrapped[K] - Reference;
    N += 1;
    St += Ts;
    Sa += A;
    Stt += Ts * Ts;
    Sta += Ts * A;
    Saa += A * A;
    // Precise stays true only when every swing used has a precise row; it names the source.
    Precise = Precise && S.Precise(K);
    if (std::isfinite(S.Minor[K])) {
      MinorN += 1;
      Minor += S.Minor[K];
      MinorSquares += static_cast<double>(S.Minor[K]) * S.Minor[K];
    }
  }
  const std::string Source = std::string(Precise ? "the precise rows" : "the swing records") + " of the last " +
                             std::to_string(TwinStateSpanMs / 60000) + " minutes";
  const double Denominator = N * Stt - St * St;
  if (N >= 3 && Denominator > 0) {
    // The line a + b t at t = 0 (the last swing), its error from the scatter about it.
    const double B = (N * Sta - St * Sa) / Denominator;
    const double A0 = (Sa - B * St) / N;
    // The scatter about the line over N - 2 degrees of freedom; VarA0 is the intercept's variance
    // from it. A Denominator above 0 needs two different times.
    const double Residual = std::max(Saa - A0 * Sa - B * Sta, 0.0) / std::max(N - 2, 1.0);
    const double VarA0 = Residual * Stt / Denominator;
    // The plane's azimuth folded into [0, 180): -30 gives 150, 370 gives 10.
    double Azimuth = std::fmod(A0 + Reference, 180.0);
    if (Azimuth < 0) Azimuth += 180;
    T.AzimuthDeg = TwinValueOf(Azimuth, std::sqrt(VarA0), Source + ", their line at the last swing");
  } else {
    T.AzimuthDeg = TwinMissing("fewer than three steady swings in the last " + std::to_string(TwinStateSpanMs / 60000) +
                               " minutes");
  }
  if (MinorN >= 2) {
    const double Mean = Minor / MinorN;
    // The standard error of the mean: the population variance over MinorN - 1.
    T.MinorAxisMm = TwinValueOf(Mean, std::sqrt(std::max(MinorSquares / MinorN - Mean * Mean, 0.0) / (MinorN - 1)),
                                Source + ", their mean");
  } else {
    T.MinorAxisMm = TwinMissing("fewer than two steady swings with a minor axis in the last " +
                                std::to_string(TwinStateSpanMs / 60000) + " minutes");
  }
}

// twin.json must read back: a value beyond what the file holds (beyond what a pendulum can have:
// a period of a tenth of a second from broken rows) is left out with the reader's reason.
void KeepReadable(TTwin& T) {
  // Each pass that finds a field drops one known value, so the fields' count plus one passes are
  // enough; when the reader's error names no known field, T is left as it is.
  for (size_t Tries = 0; Tries <= TwinFields().size(); ++Tries) {
    TTwin Back;
    std::string Error;
    if (ParseTwinJson(TwinJson(T), Back, Error)) return;
    bool Found = false;
    for (const TTwinField& F : TwinFields()) {
      // The next character must be ':' or '.', so a key that only starts a longer name does not
      // match.
      const std::string Key = std::string(": ") + F.Key;
      const size_t At = Error.find(Key);
      if (At == std::string::npos || !(T.*F.Value).Known()) continue;
      const char After = At + Key.size() < Error.size() ? Error[At + Key.size()] : ' ';
      if (After != ':' && After != '.') continue;
      T.*F.Value = TwinMissing("the fit gave what twin.json cannot hold (" + Error + ")");
      Found = true;
      break;
    }
    if (!Found) return;
  }
}

}  // namespace

// One entry per twin value: its key in twin.json, its label, its unit and the member it reads;
// KeepReadable and TwinNote find values by the key.
const std::vector<TTwinField>& TwinFields() {
  static const std::vector<TTwinField> Fields = {
      {"latitude_deg", "Latitude", "°", &TTwin::LatitudeDeg},
      {"period_s", "Period (small swing)", "s", &TTwin::PeriodS},
      {"period_ppm_per_k", "Period against temperature", "ppm/K", &TTwin::PeriodPpmPerK},
      {"temperature_c", "Temperature", "°C", &TTwin::TemperatureC},
      {"amplitude_mm", "Amplitude", "mm", &TTwin::AmplitudeMm},
      {"damping_time_s", "Damping time", "s", &TTwin::DampingTimeS},
      {"anisotropy_ppm", "Frequency split (anisotropy)", "ppm", &TTwin::AnisotropyPpm},
      {"stiff_axis_deg", "Stiff axis", "°", &TTwin::StiffAxisDeg},
      {"ellipse_damping_s", "Ellipse damping time", "s", &TTwin::EllipseDampingS},
      {"ring_time_s", "Ring time", "s", &TTwin::RingTimeS},
      {"maximal_current_share", "Share of swings at maximal current", "", &TTwin::MaximalCurrentShare},
      {"drive_accel_per_current", "Drive's push per step of current", "m/s²", &TTwin::DriveAccelPerCurrent},
      {"azimuth_deg", "Last swing's azimuth", "°", &TTwin::AzimuthDeg},
      {"minor_axis_mm", "Last swing's minor axis", "mm", &TTwin::MinorAxisMm},
  };
  return Fields;
}

std::string TwinNote(const TTwin& Twin, const std::string& DriveProblem) {
  std::vector<std::string> Ideal;
  // The names put in Ideal are matched against the fields' keys; a name that matches none gets no
  // reason in the note.
  TwinControllerOptions(Twin, &Ideal);
  std::string Note;
  for (const std::string& Name : Ideal) {
    std::string Why;
    for (const TTwinField& F : TwinFields())
      if (Name == F.Key) Why = (Twin.*F.Value).Missing;
    Note += (Note.empty() ? "" : "; ") + Name + (Why.empty() ? "" : " (" + Why + ")");
  }
  if (!DriveProblem.empty())
    Note += (Note.empty() ? "" : "; ") + std::string("drive: the controller's factory settings (") + DriveProblem + ")";
  return Note.empty() ? "Every value the simulator needs is fitted from the logs; none is taken as ideal."
                      : "Taken as ideal: " + Note + ".";
}

// Order matters: the last day and the state read the last swing, so they run only when there are
// swings, and KeepReadable runs before TwinNote so that a value it drops shows in the note with
// its reason.
TTwin FitReportTwin(const TReportInput& In, const TReportFigures& F, const TReportSuspension& Su,
                    const TDriveLog& Drive, const TTwinContext& C) {
  TTwin T;
  T.TickMicroseconds = In.Swings.TickMicroseconds;  // the controller's, as --tick-length says
  const TSuspensionFigures& X = Su.Figures;
  T.LatitudeDeg = std::isfinite(F.LatitudeDeg) ? TwinValueOf(F.LatitudeDeg, NaN, C.LatitudeSource)
                                               : TwinMissing("no latitude (--latitude or Site.txt)");
  FitPeriod(Su, T);
  // Without precise rows the suspension's own reason stands for both values; the stiff axis falls
  // back to its own reason only when the anisotropy has none.
  const std::string Anisotropy = Su.Rows == 0 ? Su.Reason : X.AnisotropyReason;
  const std::string Source = Su.Rows == 0 ? ""
                                          : "the suspension's fit of " + std::to_string(Su.Rows) +
                                                " precise rows over " + Hours(static_cast<double>(Su.To - Su.From));
  T.AnisotropyPpm = std::isfinite(X.AnisotropyPpm) ? TwinValueOf(X.AnisotropyPpm, X.AnisotropyPpmStdErr, Source)
                                                   : TwinMissing(Anisotropy);
  T.StiffAxisDeg = std::isfinite(X.StiffAxisDeg) ? TwinValueOf(X.StiffAxisDeg, X.StiffAxisDegStdErr, Source)
                                                 : TwinMissing(Anisotropy.empty() ? X.StiffAxisReason : Anisotropy);
  if (In.Swings.Size() > 0) {
    FitLastDay(In, Drive, T);
    FitState(In, F, T);
  } else {
    T.AmplitudeMm = T.MaximalCurrentShare = T.AzimuthDeg = T.MinorAxisMm = TwinMissing("no swing records");
  }
  // The drive settings found for the logs go into the twin before FitTwinDrive runs.
  if (C.Parameters.Known) T.Drive = C.Parameters.Settings;
  FitTwinDrive(In, Su, Drive, C.Parameters, T);
  KeepReadable(T);
  T.Note = TwinNote(T, C.Parameters.Known ? "" : C.Parameters.Problem);
  return T;
}
