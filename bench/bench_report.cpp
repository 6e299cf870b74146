// precessa-report: reading data-log records (records per second on one core), finding the logs
// among thousands of files, and the whole report of a generated year of swing records (about 7.9
// million in 365 daily files) with its time, the process's peak memory and the size of the page.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/data_log_reader.h"
#include "analysis/data_log_zone.h"
#include "analysis/swing_row_reader.h"
#include "logging/swing_row.h"
#include "report/report_options.h"
#include "report/report_run.h"
#include "support/temp_dir.h"

#include "bench_support.h"

namespace {

constexpr double SwingSeconds = 3.99;  // 21,654 swings a day, 7.9 million a year

// One day of a data log as the console writes it, swings every SwingSeconds from midnight.
std::string DayOfLog(int Year, int Month, int Day, double StartAngle) {
  std::string Text;
  char Stamp[32], Line[256];
  std::snprintf(Stamp, sizeof Stamp, "%02d-%02d-%02d_00:00:00~  0", Year % 100, Month, Day);
  Text += std::string(Stamp) + "**Precessa v 2025-11-02\n";
  Text += std::string(Stamp) +
          "**,Status,AHHC_C,APC_C,ABC_C, WC_C,TPC_C1,TPC_C2,AMC_M,APC_M,TPC_M1,TPC_M2,AMR_M,APR_1,APR_2, TPR_1, "
          "TPR_2,TPR2_M, Minor, Major, Angle, QAmpX, QAmpY, QAngX, QAngY,Temp,Hygr,  Baro,\n";
  const int Swings = static_cast<int>(86400 / SwingSeconds);
  for (int K = 1; K < Swings; ++K) {
    const double T = K * SwingSeconds;
    const int Ms = static_cast<int>(std::fmod(T, 1.0) * 1000);
    const int S = static_cast<int>(T);
    const double Angle = std::remainder(StartAngle - 11.85 * T / 3600, 360.0);
    const double Minor = 2.0 * std::sin(T / 5000);
    const int Temp = 200 + static_cast<int>(30 * std::sin(T / 86400 * 6.283));
    std::snprintf(Line, sizeof Line,
                  "%02d-%02d-%02d_%02d:%02d:%02d~%3d ,%8X, %4d, %4d, %4d, %4d, %5d, %5d, %4d, %4d, %5d, %5d, %4d, "
                  "%4d, %4d, %5d, %5d, %5d, %5d, %5d, %5d, %5d, %5d, %5d, %5d, %3d, %3d, %5d, \n",
                  Year % 100, Month, Day, S / 3600, S / 60 % 60, S % 60, Ms, 0x305, 550, 800, 300, 35,
                  20000 + Temp / 10, 20000, 512, 0, 0, 0, 512, 0, 0, 0, 0, 0, static_cast<int>(std::lround(Minor)), 230,
                  static_cast<int>(std::lround(Angle)), 38, 1159, 87, -92, Temp, 43, 10130 + (K % 40));
    Text += Line;
  }
  return Text;
}

void BM_ReadRecords(benchmark::State& State) {
  const std::string Day = DayOfLog(2026, 3, 10, 30);
  size_t Records = 0;
  for (auto _ : State) {
    const TDataLogFile F = ParseDataLog(Day, "day.log");
    Records += F.Records.size();
    benchmark::DoNotOptimize(F.Records.data());
  }
  State.SetItemsProcessed(static_cast<int64_t>(Records));
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Day.size()));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

// Finding the data logs among many files, some named twice: the time grows with the number of
// files, not with its square.
void BM_FindManyLogs(benchmark::State& State) {
  TTempDir Dir;
  const std::filesystem::path Logs = Dir.Path() / "LogFiles";
  std::filesystem::create_directories(Logs);
  const int Files = static_cast<int>(State.range(0));
  std::vector<std::string> Paths = {Logs.string()};
  for (int K = 0; K < Files; ++K) {
    const std::filesystem::path File = Logs / ("26-01-01_" + std::to_string(10000 + K) + ".log");
    WriteTextFile(File, "");
    if (K % 10 == 0) Paths.push_back(File.string());
  }
  size_t Found = 0;
  for (auto _ : State) {
    std::vector<TBadLine> Problems;
    Found = FindDataLogs(Paths, Problems).size();
    benchmark::DoNotOptimize(Found);
  }
  if (Found != static_cast<size_t>(Files)) State.SkipWithError("a file was lost or listed twice");
  State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * Files);
}
BENCHMARK(BM_FindManyLogs)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

// The precise rows of DayOfLog's swings, as the console writes them beside the data log.
std::string DayOfRows(int Year, int Month, int Day, double StartAngle, const TLocalZone& Zone) {
  std::string Text = std::string(SwingRowHeader) + "\n";
  const TLogTimeMs Midnight = *LogTimeOf(Year, Month, Day, 0, 0, 0, 0);
  const int Swings = static_cast<int>(86400 / SwingSeconds);
  TSwingRow Row;
  for (int K = 1; K < Swings; ++K) {
    const double T = K * SwingSeconds;
    const TLogTimeMs Local = Midnight + static_cast<int64_t>(T) * 1000 + static_cast<int>(std::fmod(T, 1.0) * 1000);
    Row.RealTimeMs = Zone.FirstMomentOf(Local);
    Row.UtcOffsetMinutes = static_cast<int32_t>(Zone.OffsetAt(Row.RealTimeMs) / 60000);
    Row.AngleDeg = std::fmod(std::fmod(StartAngle - 11.85 * T / 3600, 180.0) + 180.0, 180.0);
    Row.SemiMajorMm = 230.0 + 0.3 * std::sin(T / 900);
    Row.SemiMinorMm = 2.0 * std::sin(T / 5000);
    Row.PeriodS = 4.0 + 1e-5 * std::sin(T / 86400 * 6.283);
    Row.AmplitudeMm = 229.5;
    Row.AmplitudeSource = TAmplitudeSource::Rim;
    Row.TemperatureC = 20 + 3 * std::sin(T / 86400 * 6.283);
    Row.HumidityPct = 43;
    Row.PressureHPa = 1013 + (K % 40) / 10.0;
    Row.Settling = K < 66;
    AppendSwingRow(Row, Text);
    Text += '\n';
  }
  return Text;
}

// Days daily data logs from 2026-01-01 in the folder Logs, each with its precise rows when Rows.
void WriteDays(const std::filesystem::path& Logs, int Days, bool Rows) {
  std::filesystem::create_directories(Logs);
  const TLocalZone Zone;
  double Angle = 30;
  for (int D = 0; D < Days; ++D) {
    // 2026 is no leap year: day D of the year.
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int Month = 0, Day = D;
    while (Day >= Lengths[Month]) Day -= Lengths[Month++];
    char Name[32];
    std::snprintf(Name, sizeof Name, "26-%02d-%02d_0000", Month + 1, Day + 1);
    WriteTextFile(Logs / (std::string(Name) + ".log"), DayOfLog(2026, Month + 1, Day + 1, Angle));
    if (Rows) WriteTextFile(Logs / (std::string(Name) + ".csv"), DayOfRows(2026, Month + 1, Day + 1, Angle, Zone));
    Angle -= 11.85 * 24;
  }
}

// A report of the logs in Dir's LogFiles/ at every iteration, each into a folder of its own (its
// swings' file removed after it, outside the timing), and the process's peak memory. Returns the
// last report's folder.
std::filesystem::path RunReports(benchmark::State& State, const TTempDir& Dir) {
  TReportOptions Options;
  Options.LatitudeDeg = 52;
  Options.Paths = {(Dir.Path() / "LogFiles").string()};
  int Run = 0;
  std::FILE* Null = std::fopen("/dev/null", "w");
  for (auto _ : State) {
    Options.OutDir = (Dir.Path() / ("report-" + std::to_string(++Run))).string();
    if (RunReport(Options, Null, Null) != 0) State.SkipWithError("the report failed");
    State.PauseTiming();
    for (const char* Swings : {PlainSwingsName, GzipSwingsName})
      std::filesystem::remove(std::filesystem::path(Options.OutDir) / Swings);
    State.ResumeTiming();
  }
  std::fclose(Null);
  rusage Usage{};
  ::getrusage(RUSAGE_SELF, &Usage);
  State.counters["peak_MB"] = static_cast<double>(Usage.ru_maxrss) / 1024;
  return Options.OutDir;
}

void BM_YearReport(benchmark::State& State) {
  const TTempDir Dir;
  WriteDays(Dir.Path() / "LogFiles", 365, false);
  const std::filesystem::path Report = RunReports(State, Dir);
  State.counters["page_MB"] = static_cast<double>(std::filesystem::file_size(Report / "report.html")) / 1e6;
  State.counters["records"] = 365.0 * static_cast<int>(86400 / SwingSeconds);
}
BENCHMARK(BM_YearReport)->Unit(benchmark::kSecond)->Iterations(1);

// What the report of a generated year leaves on disk, as a user runs it (the twin's replay
// included), with each form of the swing file: the bytes of all its files (disk_MB) and of each
// of them, and the run's time. Arguments: none (the default), or --swings and a form.
void BM_YearReportFootprint(benchmark::State& State, std::vector<std::string> Arguments) {
  static const std::unique_ptr<TTempDir> Year = [] {
    auto Dir = std::make_unique<TTempDir>();
    WriteDays(Dir->Path() / "LogFiles", 365, false);
    return Dir;
  }();
  Arguments.insert(Arguments.end(), {"--latitude", "52", (Year->Path() / "LogFiles").string()});
  TParsedReportOptions P = ParseReportOptions(Arguments);
  if (!P.Error.empty()) {
    State.SkipWithError(P.Error.c_str());
    return;
  }
  const TTempDir Out;
  P.Options.OutDir = (Out.Path() / "report").string();
  std::FILE* Null = std::fopen("/dev/null", "w");
  for (auto _ : State)
    if (RunReport(P.Options, Null, Null) != 0) State.SkipWithError("the report failed");
  std::fclose(Null);
  double Total = 0;
  for (const std::filesystem::directory_entry& E : std::filesystem::directory_iterator(P.Options.OutDir)) {
    const double MB = static_cast<double>(E.file_size()) / 1e6;
    Total += MB;
    std::string Name = E.path().filename().string();
    if (Name.front() == '.') continue;  // the list of the files
    std::replace(Name.begin(), Name.end(), '.', '_');
    State.counters[Name + "_MB"] = MB;
  }
  State.counters["disk_MB"] = Total;
}
BENCHMARK_CAPTURE(BM_YearReportFootprint, default, {})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_YearReportFootprint, plain, {"--swings", "plain"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_YearReportFootprint, none, {"--swings", "none"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Reading a day's data log and its precise rows, as a report reads each record of a log with rows:
// records per second on one core (the data log alone: BM_ReadRecords).
void BM_ReadRecordsWithRows(benchmark::State& State) {
  TTempDir Dir;
  const std::string Day = DayOfLog(2026, 3, 10, 30);
  const std::string Rows = (Dir.Path() / "day.csv").string();
  WriteTextFile(Rows, DayOfRows(2026, 3, 10, 30, TLocalZone()));
  size_t Records = 0;
  for (auto _ : State) {
    const TDataLogFile F = ParseDataLog(Day, "day.log");
    const TSwingRowFile R = ReadSwingRowFile(Rows);
    if (R.Rows.size() != F.Records.size()) State.SkipWithError("a row is missing");
    Records += F.Records.size();
    benchmark::DoNotOptimize(R.Rows.data());
  }
  State.SetItemsProcessed(static_cast<int64_t>(Records));
}
BENCHMARK(BM_ReadRecordsWithRows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A report of Days daily data logs with their precise rows: records per second of CPU, the peak
// memory, the suspension's fit over the last weeks included.
void BM_ReportFromRows(benchmark::State& State) {
  const TTempDir Dir;
  const int Days = static_cast<int>(State.range(0));
  WriteDays(Dir.Path() / "LogFiles", Days, true);
  RunReports(State, Dir);
  const double Records = static_cast<double>(Days) * (static_cast<int>(86400 / SwingSeconds) - 1);
  State.SetItemsProcessed(static_cast<int64_t>(Records) * State.iterations());
}
BENCHMARK(BM_ReportFromRows)->Arg(30)->Arg(365)->Unit(benchmark::kSecond)->Iterations(1)->MeasureProcessCPUTime();

}  // namespace
