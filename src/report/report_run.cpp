#include "report/report_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "analysis/data_log_reader.h"
#include "report/out_file.h"
#include "report/precise_rows.h"
#include "report/progress_bar.h"
#include "report/report_figures.h"
#include "report/report_html.h"
#include "report/report_plots.h"
#include "report/report_suspension.h"
#include "report/report_twin.h"
#include "report/site_lookup.h"
#include "report/summary_json.h"
#include "report/swings_csv.h"
#include "report/swings_file.h"
#include "report/twin_html.h"
#include "report/twin_replay.h"

namespace fs = std::filesystem;

static_assert(std::string_view(ReportFileNames[5]) == TwinFileName, "the twin's file is one of the report's");
static_assert(std::string_view(ReportFileNames[1]) == PlainSwingsName &&
                  std::string_view(ReportFileNames[2]) == GzipSwingsName,
              "the swings' files are the report's");

namespace {

// The period the last swings measured, in the controller's ticks (the median of the last 20
// known); 0 when none is known.
uint32_t LastPeriodTicks(const TSwingSeries& S) {
  std::vector<float> Last;
  for (size_t K = S.Period.size(); K-- > 0 && Last.size() < 20;)
    if (std::isfinite(S.Period[K]) && S.Period[K] > 0) Last.push_back(S.Period[K]);
  if (Last.empty()) return 0;
  std::nth_element(Last.begin(), Last.begin() + Last.size() / 2, Last.end());
  return static_cast<uint32_t>(std::lround(Last[Last.size() / 2] * 1e6 / S.TickMicroseconds));
}

// The output folder, what precessa-report made there before, and the temporary folder beside it
// in which a report is written whole before it is put in place.
struct TOutFolder {
  fs::path Dir;      // as given (or the default), for messages
  fs::path Target;   // the same, absolute
  fs::path Staging;  // ".NAME.part-PID" beside Target
  bool Exists = false;
  bool OnlyOurs = true;  // it holds nothing but an earlier report
  std::set<std::string> Made;

  fs::path Manifest() const { return Target / ReportManifestName; }
};

std::set<std::string> ReadManifest(const fs::path& File) {
  std::set<std::string> Names;
  std::ifstream In(File);
  std::string Line;
  while (std::getline(In, Line))
    if (!Line.empty()) Names.insert(Line);
  return Names;
}

std::string Cause(int Errno) {
  return std::strerror(Errno);
}

// Picks and checks the folder; false with Error set when it cannot be used.
bool PrepareOutFolder(const std::string& Wanted, TOutFolder& Out, std::string& Error) {
  std::error_code Ec;
  if (Wanted.empty()) {
    // A new folder each time: precessa-report, precessa-report-2, ...
    for (int K = 1; K < 1000; ++K) {
      const fs::path Candidate =
          K == 1 ? fs::path("precessa-report") : fs::path("precessa-report-" + std::to_string(K));
      if (!fs::exists(fs::symlink_status(Candidate, Ec))) {
        Out.Dir = Candidate;
        break;
      }
    }
    if (Out.Dir.empty()) {
      Error = "no free folder name precessa-report-N here; give --out";
      return false;
    }
  } else {
    Out.Dir = Wanted;
  }
  Out.Target = fs::absolute(Out.Dir, Ec).lexically_normal();
  if (Out.Target.has_filename() == false) Out.Target = Out.Target.parent_path();
  if (Out.Target == Out.Target.root_path()) {
    Error = "the root folder cannot hold a report; give another --out";
    return false;
  }
  Out.Staging =
      Out.Target.parent_path() / ("." + Out.Target.filename().string() + ".part-" + std::to_string(::getpid()));
  const fs::file_status Status = fs::symlink_status(Out.Target, Ec);
  if (fs::exists(Status) && !fs::is_directory(fs::status(Out.Target, Ec))) {
    Error = Out.Dir.string() + " exists and is not a folder";
    return false;
  }
  Out.Exists = fs::exists(Status);
  if (Out.Exists) {
    Out.Made = ReadManifest(Out.Manifest());
    for (const char* Name : ReportFileNames) {
      if (fs::exists(fs::symlink_status(Out.Target / Name, Ec)) && !Out.Made.count(Name)) {
        Error = (Out.Dir / Name).string() +
                " exists and was not made by precessa-report; it is left alone (give another --out)";
        return false;
      }
    }
    // A folder of its own (not a link to one) that holds an earlier report and nothing else is
    // swapped for the new one in one step; else the new files are moved in one by one.
    Out.OnlyOurs = fs::is_directory(Status);
    for (fs::directory_iterator It(Out.Target, Ec), End; Out.OnlyOurs && !Ec && It != End; It.increment(Ec)) {
      const std::string Name = It->path().filename().string();
      Out.OnlyOurs = Name == ReportManifestName || Out.Made.count(Name) > 0;
    }
    if (Ec) Out.OnlyOurs = false;
  }
  return true;
}

bool WriteWhole(const TOutFolder& Out, const std::string& Name, const std::string& Text, std::string& Error) {
  TOutFile F;
  if (F.Open(Out.Staging / Name) && F.Write(Text) && F.Close()) return true;
  Error = F.Error((Out.Dir / Name).string());
  return false;
}

// Puts the report written whole in Staging in place: a new folder by renaming it, an earlier
// report by swapping the two folders in one step (the earlier one then goes). Where the folder
// holds files of others too, the report's files are moved in one by one.
bool PutInPlace(const TOutFolder& Out, std::string& Error) {
  std::error_code Ec;
  if (!Out.Exists) {
    if (::rename(Out.Staging.c_str(), Out.Target.c_str()) == 0) return true;
    Error = "cannot make the folder " + Out.Dir.string() + ": " + Cause(errno);
    return false;
  }
  if (Out.OnlyOurs) {
    if (::renameat2(AT_FDCWD, Out.Staging.c_str(), AT_FDCWD, Out.Target.c_str(), RENAME_EXCHANGE) == 0) {
      fs::remove_all(Out.Staging, Ec);  // now the earlier report
      return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
      Error = "cannot put the report in place in " + Out.Dir.string() + ": " + Cause(errno);
      return false;
    }
  }
  // The manifest first, so that a later run may replace the files. A file of the earlier report
  // that this one does not make (swings.csv beside a new swings.csv.gz, say) goes.
  std::vector<std::string> Names{ReportManifestName};
  for (const char* Name : ReportFileNames) Names.push_back(Name);
  for (const std::string& Name : Names) {
    if (!fs::exists(fs::symlink_status(Out.Staging / Name, Ec))) {
      if (Out.Made.count(Name) && ::unlink((Out.Target / Name).c_str()) != 0 && errno != ENOENT) {
        Error = "cannot remove " + (Out.Dir / Name).string() + " of the earlier report: " + Cause(errno);
        return false;
      }
      continue;
    }
    if (::rename((Out.Staging / Name).c_str(), (Out.Target / Name).c_str()) != 0) {
      Error = "cannot put " + (Out.Dir / Name).string() + " in place: " + Cause(errno);
      return false;
    }
  }
  fs::remove_all(Out.Staging, Ec);
  return true;
}

// Lines about files that are no data logs: the first ones, then a count of the rest.
constexpr uint64_t MaxToldFiles = 20;

std::string JoinTimes(const TReportOptions& O) {
  std::string S;
  if (O.From) S += "from " + FormatIsoTime(*O.From);
  if (O.To) S += std::string(S.empty() ? "" : " ") + "to " + FormatIsoTime(*O.To);
  return S;
}

}  // namespace

int RunReport(const TReportOptions& Options, std::FILE* Out, std::FILE* Err) {
  const auto Fail = [Err](const std::string& Message) {
    std::fprintf(Err, "precessa-report: %s\n", Message.c_str());
    return ReportFailed;
  };
  TOutFolder Folder;
  std::string Error;
  if (!PrepareOutFolder(Options.OutDir, Folder, Error)) return Fail(Error);

  TReportInput Input;
  uint64_t Told = 0, Untold = 0;
  TProgressBar Bar(Err, IsTerminal(Err));
  // A file or folder left out: what cannot be read is always named, the rest up to a count.
  const auto LeftOut = [&](const TBadLine& B, const char* After) {
    if (B.Unreadable) Input.Unreadable.push_back(B);
    if (!B.Unreadable && Told >= MaxToldFiles) {
      ++Untold;
    } else {
      Bar.Finish();
      if (!B.Unreadable) ++Told;
      std::fprintf(Err, "precessa-report: %s: %s%s\n", B.File.c_str(), B.Reason.c_str(), After);
    }
    Input.AddBadLine(B);
  };
  std::vector<TBadLine> Problems;
  const std::vector<std::string> Logs = FindDataLogs(Options.Paths, Problems);
  for (const TBadLine& P : Problems) LeftOut(P, "");

  // The latitude: given, else from Site.txt, else unknown.
  double Latitude = UnknownFigure;
  TReportContext Context;
  Context.Paths = Options.Paths;
  Context.Filter = JoinTimes(Options);
  if (Options.LatitudeDeg) {
    Latitude = *Options.LatitudeDeg;
    Context.LatitudeSource = "--latitude";
  } else {
    const TSiteLatitude Site = FindSiteLatitude(Options.Paths, Logs);
    if (!Site.Error.empty()) std::fprintf(Err, "precessa-report: %s\n", Site.Error.c_str());
    if (Site.LatitudeDeg) {
      Latitude = *Site.LatitudeDeg;
      Context.LatitudeSource = Site.File;
    }
  }
  if (!std::isfinite(Latitude))
    std::fprintf(Err, "precessa-report: no latitude (--latitude or Site.txt): the expected rates are unknown\n");

  if (Logs.empty()) return Fail("no data log (*.log) found in the paths given");

  // The whole report is written into a folder of its own beside the target first.
  if (::mkdir(Folder.Staging.c_str(), 0755) != 0) {
    const int Why = errno;
    return Fail("cannot make the temporary folder " + Folder.Staging.string() + ": " + Cause(Why) +
                (Why == EEXIST ? " (something is in the way at that name; it is left alone)" : ""));
  }
  const auto Discard = [&Folder] {
    std::error_code Ec;
    fs::remove_all(Folder.Staging, Ec);
  };

  // The swings' file is written while the logs are read; a year of swings is not kept whole.
  TSwingsFile Csv(Folder.Staging, Options.Swings);
  if (!Csv.Open()) {
    Discard();
    return Fail(Csv.Error(Folder.Dir));
  }

  // Room for the swings at once: a record line is about 180 bytes.
  uint64_t Bytes = 0;
  for (const std::string& L : Logs) {
    std::error_code SizeEc;
    const uintmax_t Size = fs::file_size(L, SizeEc);
    if (!SizeEc) Bytes += Size;
  }
  Input.Swings.Reserve(static_cast<size_t>(Bytes / 170));
  Input.Swings.TickMicroseconds = Options.TickMicroseconds;

  TDataLogMerge Merge;
  uint64_t BadInFiles = 0;
  // --from and --to are local times; in the hour the clocks repeat, the first of it.
  if (Options.From) Merge.From = Input.Zone.FirstMomentOf(*Options.From);
  if (Options.To) Merge.To = Input.Zone.FirstMomentOf(*Options.To);
  // The precise rows beside the logs, where the console wrote them; older logs have none.
  TPreciseRows Rows;
  Rows.From = Merge.From;
  Rows.To = Merge.To;
  TSwingRow Row;
  TDriveLog Drive;
  Merge.OnRecord = [&](const TDataLogRecord& R) {
    Csv.Add(R, Input.Zone);
    Input.Swings.Add(R, Rows.Match(Input.Zone.LocalOf(R.Time), Row) ? &Row : nullptr);
    Drive.Add(R);
  };
  Merge.OnMarker = [&](const TDataLogMarker& M) { Input.Markers.push_back(M); };
  Merge.OnBadLine = [&](const TBadLine& B) {
    if (B.Line == 0) {
      LeftOut(B, ", skipped");
    } else {
      ++BadInFiles;
      Input.AddBadLine(B);
    }
  };
  Merge.OnProgress = [&](uint64_t Done, uint64_t Total) { Bar.Update(Done, Total); };
  std::vector<TBadLine> RowProblems;
  Merge.OnFile = [&](const std::string& Log) {
    ++Input.Files;
    RowProblems.clear();
    Rows.ReadBeside(Log, RowProblems);
    for (const TBadLine& B : RowProblems) {
      if (B.Line == 0) {
        LeftOut(B, "");
      } else {
        ++BadInFiles;
        Input.AddBadLine(B);
      }
    }
  };
  Merge.Run(Logs);
  Bar.Finish();
  Input.Duplicates = Merge.Duplicates;
  Input.RowFiles = Rows.Files();
  const bool CsvOk = Csv.Close();
  if (Untold > 0)
    std::fprintf(Err, "precessa-report: %llu more file%s that %s no data log%s, skipped (listed in summary.json)\n",
                 static_cast<unsigned long long>(Untold), Untold == 1 ? "" : "s", Untold == 1 ? "is" : "are",
                 Untold == 1 ? "" : "s");
  for (const TDuplicateRecords& D : Input.Duplicates)
    std::fprintf(Err, "precessa-report: %s: %llu record%s repeat%s those of %s, counted once\n", D.File.c_str(),
                 static_cast<unsigned long long>(D.Records), D.Records == 1 ? "" : "s", D.Records == 1 ? "s" : "",
                 D.Of.c_str());
  if (BadInFiles > 0)
    std::fprintf(Err, "precessa-report: %llu bad line%s skipped (listed in summary.json)\n",
                 static_cast<unsigned long long>(BadInFiles), BadInFiles == 1 ? "" : "s");

  if (Input.Swings.Size() == 0) {
    Discard();
    return Fail("no readable swing record" + std::string(Options.From || Options.To ? " in the time asked for" : "") +
                " in " + std::to_string(Logs.size()) + " data log" + (Logs.size() == 1 ? "" : "s") +
                "; nothing written");
  }
  if (!CsvOk) {
    Discard();
    return Fail(Csv.Error(Folder.Dir));
  }
  Context.SwingsFile = Csv.Name();

  const TReportFigures Figures = ComputeReportFigures(Input, Latitude);
  const std::vector<TReportPlot> Plots = MakeReportPlots(Input, Figures);
  const TReportSuspension Suspension = ComputeReportSuspension(Input.Swings, Figures.Stalls);
  // The twin fitted to the logs, and its replay of the last day.
  TTwinContext TwinContext;
  TwinContext.LatitudeSource = Context.LatitudeSource;
  TwinContext.Parameters = FindDriveParameters(Options.Paths, Logs, LastPeriodTicks(Input.Swings));
  const TTwin Twin = FitReportTwin(Input, Figures, Suspension, Drive, TwinContext);
  const TTwinReplay Replay =
      Options.Replay ? ReplayTwin(Twin, Input, Figures, [&Bar](double Done) { Bar.Step("replaying the twin", Done); })
                     : NoReplay("not run (--no-replay)");
  Bar.Finish();
  const std::string SuspensionSection =
      SuspensionHtml(Suspension, MakeSuspensionPlots(Input.Swings, Suspension), Input.Zone) +
      StallsHtml(Figures, Suspension, Input.Zone) + TwinHtml(Twin, Replay, Input, Figures);
  // The list of the files this report makes: the swings' file it wrote, if any, and the others.
  std::string Manifest;
  for (const char* Name : ReportFileNames)
    if (!std::string_view(Name).starts_with("swings") || Name == Csv.Name()) Manifest += std::string(Name) + "\n";
  if (!WriteWhole(Folder, "markers.csv", MarkersCsv(Input.Markers, Input.Zone), Error) ||
      !WriteWhole(Folder, "summary.json", SummaryJson(Input, Figures, Suspension, &Replay, Csv.Name()), Error) ||
      !WriteWhole(Folder, TwinFileName, TwinJson(Twin), Error) ||
      !WriteWhole(Folder, "report.html", ReportHtml(Input, Figures, Plots, Context, SuspensionSection), Error) ||
      !WriteWhole(Folder, ReportManifestName, Manifest, Error) || !PutInPlace(Folder, Error)) {
    Discard();
    return Fail(Error);
  }

  std::fprintf(Out, "%zu swing records from %llu data log%s: %s\n", Input.Swings.Size(),
               static_cast<unsigned long long>(Input.Files), Input.Files == 1 ? "" : "s",
               (Folder.Dir / "report.html").c_str());
  if (Input.Partial()) {
    std::fprintf(Err, "precessa-report: the report is partial: %zu folder%s or file%s could not be read\n",
                 Input.Unreadable.size(), Input.Unreadable.size() == 1 ? "" : "s",
                 Input.Unreadable.size() == 1 ? "" : "s");
    return ReportPartial;
  }
  return ReportMade;
}
