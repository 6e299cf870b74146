// precessa-report: a day, a month or a year of the console's data logs in one report.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "precessa_version.h"
#include "report/report_options.h"
#include "report/report_run.h"

// The C locale makes printf-style number formatting use a dot as the decimal point whatever the
// user's environment says. Option errors print the message and the usage to stderr and return
// ReportUsageError. Help and version go to stdout and return 0. Anything else runs the report.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  const std::string Program = "precessa-report";
  const TParsedReportOptions Parsed = ParseReportOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!Parsed.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", Program.c_str(), Parsed.Error.c_str(), ReportUsage(Program).c_str());
    return ReportUsageError;
  }
  if (Parsed.Options.ShowHelp) {
    std::fputs(ReportUsage(Program).c_str(), stdout);
    return 0;
  }
  if (Parsed.Options.ShowVersion) {
    std::printf("precessa-report %s\n", PRECESSA_VERSION);
    return 0;
  }
  return RunReport(Parsed.Options, stdout, stderr);
}
