#pragma once
// precessa-report run inside the test on a command line, its messages caught, and its outputs
// read back: summary.json as JSON, the CSV files as rows of cells, the page checked by xmllint.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "report/report_options.h"
#include "report/report_run.h"
#include "support/temp_dir.h"

struct TReportResult {
  int Status = -1;
  std::string Out, Err;
  std::filesystem::path Folder;

  std::string File(const std::string& Name) const { return ReadFile(Folder / Name); }
  nlohmann::json Summary() const { return nlohmann::json::parse(File("summary.json")); }
  // The rows of a CSV file (simple cells; a quoted cell keeps its quotes).
  std::vector<std::vector<std::string>> Csv(const std::string& Name) const {
    std::vector<std::vector<std::string>> Rows;
    for (const std::string& Line : ReadLines(Folder / Name)) {
      std::vector<std::string> Cells;
      std::stringstream S(Line);
      std::string Cell;
      while (std::getline(S, Cell, ',')) Cells.push_back(Cell);
      if (!Line.empty() && Line.back() == ',') Cells.push_back("");
      Rows.push_back(Cells);
    }
    return Rows;
  }
};

inline std::string ReadStream(std::FILE* F) {
  std::rewind(F);
  std::string Text;
  char Buffer[4096];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, F)) > 0) Text.append(Buffer, Got);
  std::fclose(F);
  return Text;
}

// Runs precessa-report with Arguments ("--out" is added when Out is not empty). The twin's replay
// runs the simulator through the last day of the logs, seconds for a test's simulated hours: only
// the tests of the replay ask for it (Replay), the others add "--no-replay".
inline TReportResult RunReportWith(std::vector<std::string> Arguments, const std::filesystem::path& Out,
                                   bool Replay = false) {
  if (!Replay) Arguments.insert(Arguments.begin(), "--no-replay");
  if (!Out.empty()) Arguments.insert(Arguments.begin(), {"--out", Out.string()});
  const TParsedReportOptions P = ParseReportOptions(Arguments);
  TReportResult R;
  R.Folder = Out;
  if (!P.Error.empty()) {
    R.Err = P.Error;
    R.Status = 2;
    return R;
  }
  std::FILE* OutFile = std::tmpfile();
  std::FILE* ErrFile = std::tmpfile();
  R.Status = RunReport(P.Options, OutFile, ErrFile);
  R.Out = ReadStream(OutFile);
  R.Err = ReadStream(ErrFile);
  return R;
}

// xmllint's verdict on a file as XML: "" when well-formed, else its messages.
inline std::string XmlLint(const std::filesystem::path& File, const std::string& Options = "--noout") {
  const std::string Command = "xmllint " + Options + " '" + File.string() + "' 2>&1";
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  if (!Pipe) return "xmllint cannot be started";
  std::string Text;
  char Buffer[4096];
  size_t Got = 0;
  while ((Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Text.append(Buffer, Got);
  const int Status = ::pclose(Pipe);
  return Status == 0 ? Text : "xmllint failed (" + std::to_string(Status) + "): " + Text;
}

// The ids of the plots every report holds.
inline const std::vector<std::string>& ReportPlotIds() {
  static const std::vector<std::string> Ids = {
      "plot-angle",       "plot-residual",           "plot-rate",          "plot-axes",      "plot-minor",
      "plot-period-time", "plot-period-temperature", "plot-temperature",   "plot-humidity",  "plot-pressure",
      "plot-missed",      "plot-rate-azimuth",       "plot-minor-azimuth", "plot-period-fit"};
  return Ids;
}
