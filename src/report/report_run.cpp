#include "report/report_run.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "analysis/data_log_reader.h"
#include "report/progress_bar.h"
#include "report/report_figures.h"
#include "report/report_html.h"
#include "report/report_plots.h"
#include "report/site_lookup.h"
#include "report/summary_json.h"
#include "report/swings_csv.h"

namespace fs = std::filesystem;

namespace {

// The output folder and what precessa-report made there before.
struct TOutFolder {
  fs::path Dir;
  bool Created = false;
  std::set<std::string> Made;

  fs::path Manifest() const { return Dir / ReportManifestName; }
  fs::path Temp(const std::string& Name) const { return Dir / ("." + Name + ".part-" + std::to_string(::getpid())); }
};

std::set<std::string> ReadManifest(const fs::path& File) {
  std::set<std::string> Names;
  std::ifstream In(File);
  std::string Line;
  while (std::getline(In, Line))
    if (!Line.empty()) Names.insert(Line);
  return Names;
}

// Picks and checks the folder; an empty result with Error set when it cannot be used.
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
  if (fs::exists(Out.Dir, Ec) && !fs::is_directory(Out.Dir, Ec)) {
    Error = Out.Dir.string() + " exists and is not a folder";
    return false;
  }
  if (fs::is_directory(Out.Dir, Ec)) {
    Out.Made = ReadManifest(Out.Manifest());
    for (const char* Name : ReportFileNames) {
      if (fs::exists(fs::symlink_status(Out.Dir / Name, Ec)) && !Out.Made.count(Name)) {
        Error = (Out.Dir / Name).string() +
                " exists and was not made by precessa-report; it is left alone (give another --out)";
        return false;
      }
    }
  }
  return true;
}

bool CreateOutFolder(TOutFolder& Out, std::string& Error) {
  std::error_code Ec;
  if (fs::is_directory(Out.Dir, Ec)) return true;
  if (!fs::create_directories(Out.Dir, Ec)) {
    Error = "cannot make the folder " + Out.Dir.string() + ": " + Ec.message();
    return false;
  }
  Out.Created = true;
  return true;
}

bool WriteAll(std::FILE* F, const std::string& Text) {
  return Text.empty() || std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
}

// Opens a new temporary file for writing: never one that is there already, nor through a link
// put at its name. nullptr with Error set when that cannot be done.
std::FILE* OpenTemp(const fs::path& Temp, std::string& Error) {
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (Fd < 0) {
    const int Why = errno;
    Error = "cannot write " + Temp.string() + ": " + std::strerror(Why) +
            (Why == EEXIST || Why == ELOOP ? " (something is in the way at that name; it is left alone)" : "");
    return nullptr;
  }
  std::FILE* F = ::fdopen(Fd, "wb");
  if (!F) {
    Error = "cannot write " + Temp.string() + ": " + std::strerror(errno);
    ::close(Fd);
    std::error_code Ec;
    fs::remove(Temp, Ec);
  }
  return F;
}

// Writes a whole file through a temporary name in the same folder.
bool WriteFile(const TOutFolder& Out, const std::string& Name, const std::string& Text, std::string& Error) {
  const fs::path Temp = Out.Temp(Name);
  std::FILE* F = OpenTemp(Temp, Error);
  if (!F) return false;
  bool Ok = WriteAll(F, Text);
  int Why = Ok ? 0 : errno;
  if (std::fclose(F) != 0 && Ok) Ok = false, Why = errno;
  std::error_code Ec;
  if (Ok) fs::rename(Temp, Out.Dir / Name, Ec);
  if (!Ok || Ec) {
    Error = "cannot write " + (Out.Dir / Name).string() + ": " + (Ec ? Ec.message() : std::strerror(Why));
    fs::remove(Temp, Ec);
    return false;
  }
  return true;
}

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
    return 1;
  };
  TOutFolder Folder;
  std::string Error;
  if (!PrepareOutFolder(Options.OutDir, Folder, Error)) return Fail(Error);

  TReportInput Input;
  std::vector<TBadLine> Problems;
  const std::vector<std::string> Logs = FindDataLogs(Options.Paths, Problems);
  for (const TBadLine& P : Problems) {
    std::fprintf(Err, "precessa-report: %s: %s\n", P.File.c_str(), P.Reason.c_str());
    Input.AddBadLine(P);
  }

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
  if (!CreateOutFolder(Folder, Error)) return Fail(Error);

  // swings.csv is written while the logs are read; a year of swings is not kept whole.
  const fs::path CsvTemp = Folder.Temp("swings.csv");
  const auto RemoveFolderIfMade = [&] {
    std::error_code Ec;
    if (Folder.Created) fs::remove(Folder.Dir, Ec);  // only when still empty
  };
  std::FILE* Csv = OpenTemp(CsvTemp, Error);
  if (!Csv) {
    RemoveFolderIfMade();
    return Fail(Error);
  }
  std::string Buffer = SwingsCsvHeader();
  bool CsvOk = true;
  const auto Discard = [&] {
    std::error_code Ec;
    fs::remove(CsvTemp, Ec);
    RemoveFolderIfMade();
  };

  // Room for the swings at once: a record line is about 180 bytes.
  uint64_t Bytes = 0;
  for (const std::string& L : Logs) {
    std::error_code SizeEc;
    const uintmax_t Size = fs::file_size(L, SizeEc);
    if (!SizeEc) Bytes += Size;
  }
  Input.Swings.Reserve(static_cast<size_t>(Bytes / 170));

  TProgressBar Bar(Err, IsTerminal(Err));
  TDataLogMerge Merge;
  // --from and --to are local times; in the hour the clocks repeat, the first of it.
  if (Options.From) Merge.From = Input.Zone.FirstMomentOf(*Options.From);
  if (Options.To) Merge.To = Input.Zone.FirstMomentOf(*Options.To);
  Merge.OnRecord = [&](const TDataLogRecord& R) {
    AppendSwingsCsvRow(R, Input.Zone, Buffer);
    if (Buffer.size() > (1 << 20)) {
      CsvOk = CsvOk && WriteAll(Csv, Buffer);
      Buffer.clear();
    }
    Input.Swings.Add(R);
  };
  Merge.OnMarker = [&](const TDataLogMarker& M) { Input.Markers.push_back(M); };
  uint64_t BadInFiles = 0;
  Merge.OnBadLine = [&](const TBadLine& B) {
    if (B.Line == 0) {
      Bar.Finish();
      std::fprintf(Err, "precessa-report: %s: %s, skipped\n", B.File.c_str(), B.Reason.c_str());
    } else {
      ++BadInFiles;
    }
    Input.AddBadLine(B);
  };
  Merge.OnProgress = [&](uint64_t Done, uint64_t Total) { Bar.Update(Done, Total); };
  Merge.OnFile = [&](const std::string&) { ++Input.Files; };
  Merge.Run(Logs);
  Bar.Finish();
  CsvOk = CsvOk && WriteAll(Csv, Buffer);
  CsvOk = std::fclose(Csv) == 0 && CsvOk;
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
    return Fail("cannot write " + (Folder.Dir / "swings.csv").string());
  }
  // The list of made files before any of them is in place, so that a later run may replace them.
  std::string Manifest;
  for (const char* Name : ReportFileNames) Manifest += std::string(Name) + "\n";
  if (!WriteFile(Folder, ReportManifestName, Manifest, Error)) {
    Discard();
    return Fail(Error);
  }
  std::error_code Ec;
  fs::rename(CsvTemp, Folder.Dir / "swings.csv", Ec);
  if (Ec) {
    Discard();
    return Fail("cannot write " + (Folder.Dir / "swings.csv").string() + ": " + Ec.message());
  }

  const TReportFigures Figures = ComputeReportFigures(Input, Latitude);
  const std::vector<TReportPlot> Plots = MakeReportPlots(Input, Figures);
  if (!WriteFile(Folder, "markers.csv", MarkersCsv(Input.Markers, Input.Zone), Error) ||
      !WriteFile(Folder, "summary.json", SummaryJson(Input, Figures), Error) ||
      !WriteFile(Folder, "report.html", ReportHtml(Input, Figures, Plots, Context), Error))
    return Fail(Error);

  std::fprintf(Out, "%zu swing records from %llu data log%s: %s\n", Input.Swings.Size(),
               static_cast<unsigned long long>(Input.Files), Input.Files == 1 ? "" : "s",
               (Folder.Dir / "report.html").c_str());
  return 0;
}
