#include "report/report_run.h"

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

// Writes a whole file through a temporary name in the same folder.
bool WriteFile(const TOutFolder& Out, const std::string& Name, const std::string& Text, std::string& Error) {
  const fs::path Temp = Out.Temp(Name);
  std::FILE* F = std::fopen(Temp.c_str(), "wb");
  bool Ok = F && WriteAll(F, Text);
  if (F && std::fclose(F) != 0) Ok = false;
  std::error_code Ec;
  if (Ok) fs::rename(Temp, Out.Dir / Name, Ec);
  if (!Ok || Ec) {
    Error = "cannot write " + (Out.Dir / Name).string() + ": " + (Ec ? Ec.message() : std::strerror(errno));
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
  std::FILE* Csv = std::fopen(CsvTemp.c_str(), "wb");
  if (!Csv) return Fail("cannot write " + CsvTemp.string() + ": " + std::strerror(errno));
  std::string Buffer = SwingsCsvHeader();
  bool CsvOk = true;
  const auto Discard = [&] {
    std::error_code Ec;
    fs::remove(CsvTemp, Ec);
    if (Folder.Created) fs::remove(Folder.Dir, Ec);  // only when still empty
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
  if (Options.From) Merge.From = *Options.From;
  if (Options.To) Merge.To = *Options.To;
  Merge.OnRecord = [&](const TDataLogRecord& R) {
    AppendSwingsCsvRow(R, Buffer);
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
  std::error_code Ec;
  if (CsvOk) fs::rename(CsvTemp, Folder.Dir / "swings.csv", Ec);
  if (!CsvOk || Ec) {
    Discard();
    return Fail("cannot write " + (Folder.Dir / "swings.csv").string());
  }

  const TReportFigures Figures = ComputeReportFigures(Input, Latitude);
  const std::vector<TReportPlot> Plots = MakeReportPlots(Input, Figures);
  // The list of made files first, so that a later run may replace them.
  std::string Manifest;
  for (const char* Name : ReportFileNames) Manifest += std::string(Name) + "\n";
  if (!WriteFile(Folder, ReportManifestName, Manifest, Error) ||
      !WriteFile(Folder, "markers.csv", MarkersCsv(Input.Markers), Error) ||
      !WriteFile(Folder, "summary.json", SummaryJson(Input, Figures), Error) ||
      !WriteFile(Folder, "report.html", ReportHtml(Input, Figures, Plots, Context), Error))
    return Fail(Error);

  std::fprintf(Out, "%zu swing records from %llu data log%s: %s\n", Input.Swings.Size(),
               static_cast<unsigned long long>(Input.Files), Input.Files == 1 ? "" : "s",
               (Folder.Dir / "report.html").c_str());
  return 0;
}
