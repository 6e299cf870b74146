#include "report/report_options.h"

#include "analysis/site_file.h"

namespace {

std::optional<double> LatitudeOf(const std::string& Text) {
  double Value = 0;
  if (!ParseLatitude(Text, Value)) return std::nullopt;
  return Value;
}

}  // namespace

TParsedReportOptions ParseReportOptions(const std::vector<std::string>& Arguments) {
  TParsedReportOptions P;
  TReportOptions& O = P.Options;
  bool OnlyPaths = false;
  for (size_t K = 0; K < Arguments.size(); ++K) {
    const std::string& A = Arguments[K];
    if (OnlyPaths || A.empty() || A[0] != '-' || A == "-") {
      O.Paths.push_back(A);
      continue;
    }
    if (A == "--") {
      OnlyPaths = true;
      continue;
    }
    if (A == "--help" || A == "-h") {
      O.ShowHelp = true;
      continue;
    }
    if (A == "--version") {
      O.ShowVersion = true;
      continue;
    }
    // Options with a value: "--name VALUE" or "--name=VALUE".
    std::string Name = A, Value;
    const size_t Equals = A.find('=');
    if (Equals != std::string::npos) {
      Name = A.substr(0, Equals);
      Value = A.substr(Equals + 1);
    } else if (Name == "--latitude" || Name == "--out" || Name == "--from" || Name == "--to") {
      if (K + 1 >= Arguments.size()) {
        P.Error = Name + " needs a value";
        return P;
      }
      Value = Arguments[++K];
    }
    if (Name == "--latitude") {
      O.LatitudeDeg = LatitudeOf(Value);
      if (!O.LatitudeDeg) P.Error = "--latitude wants degrees from -90 to 90 (north positive), not \"" + Value + "\"";
    } else if (Name == "--out") {
      if (Value.empty()) P.Error = "--out needs a folder";
      O.OutDir = Value;
    } else if (Name == "--from" || Name == "--to") {
      const std::optional<TLogTimeMs> T = ParseTimeArgument(Value);
      if (!T) P.Error = Name + " wants YY-MM-DD_HH:MM or ISO 8601 (2026-01-31T18:00), not \"" + Value + "\"";
      (Name == "--from" ? O.From : O.To) = T;
    } else {
      P.Error = "unknown option " + Name;
    }
    if (!P.Error.empty()) return P;
  }
  if (O.ShowHelp || O.ShowVersion) return P;
  if (O.Paths.empty()) {
    P.Error = "no data log or folder given";
  } else if (O.From && O.To && *O.To <= *O.From) {
    P.Error = "--to must come after --from";
  }
  return P;
}

std::string ReportUsage(const std::string& Program) {
  return "Usage: " + Program +
         " [--latitude DEG] [--out DIR] [--from TIME] [--to TIME] PATH...\n"
         "Reads Precessa data logs (*.log files, or folders holding them) and writes a report of the\n"
         "pendulum's run: report.html (summary and plots), swings.csv, markers.csv and summary.json.\n"
         "\n"
         "  --latitude DEG  the site's latitude, north positive; else Site.txt beside the logs\n"
         "                  (the line \"Latitude_deg=52.5\"), else the expected rates are unknown\n"
         "  --out DIR       the folder for the report (default: a new folder precessa-report here);\n"
         "                  a file there that precessa-report did not make is never overwritten\n"
         "  --from TIME     only records at or after TIME\n"
         "  --to TIME       only records before TIME\n"
         "                  TIME is YY-MM-DD_HH:MM (local time, as in the logs) or ISO 8601\n"
         "                  (2026-01-31, 2026-01-31T18:00, 2026-01-31T18:00:05.250)\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 when the report is made, 1 when no readable record was found or the\n"
         "report cannot be written, 2 for a wrong command line.\n";
}
