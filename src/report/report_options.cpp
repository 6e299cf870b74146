#include "report/report_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <charconv>
#include <tuple>

#include "analysis/site_file.h"
#include "model/controller_tick.h"
#include "report/report_run.h"

namespace {

std::optional<double> LatitudeOf(const std::string& Text) {
  double Value = 0;
  if (!ParseLatitude(Text, Value)) return std::nullopt;
  return Value;
}

// Arguments pass through Qt byte for byte: each byte as one Latin-1 character, so that a path
// that is not UTF-8 comes back as it was given.
QString ToQt(const std::string& Text) {
  return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}
std::string FromQt(const QString& Text) {
  const QByteArray Bytes = Text.toLatin1();
  return std::string(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

}  // namespace

TParsedReportOptions ParseReportOptions(const std::vector<std::string>& Arguments) {
  TParsedReportOptions P;
  TReportOptions& O = P.Options;
  QCommandLineParser Parser;
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption Latitude(QStringLiteral("latitude"), QString(), QStringLiteral("DEG"));
  const QCommandLineOption TickLength(QStringLiteral("tick-length"), QString(), QStringLiteral("US"));
  const QCommandLineOption OutDir(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption From(QStringLiteral("from"), QString(), QStringLiteral("TIME"));
  const QCommandLineOption To(QStringLiteral("to"), QString(), QStringLiteral("TIME"));
  const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption Version(QStringLiteral("version"));
  const QCommandLineOption NoReplay(QStringLiteral("no-replay"));
  const QCommandLineOption Swings(QStringLiteral("swings"), QString(), QStringLiteral("FORM"));
  Parser.addOptions({Latitude, TickLength, OutDir, From, To, Help, Version, NoReplay, Swings});

  QStringList List{QStringLiteral("precessa-report")};
  for (const std::string& A : Arguments) List << ToQt(A);
  if (!Parser.parse(List)) {
    // The first option Qt could not take: unknown, or without its value.
    const QStringList Unknown = Parser.unknownOptionNames();
    if (!Unknown.isEmpty()) {
      const std::string Name = FromQt(Unknown.front());
      P.Error = "unknown option " + std::string(Name.size() == 1 ? "-" : "--") + Name;
    } else {
      for (const char* Name : {"latitude", "tick-length", "out", "from", "to", "swings"})
        if (P.Error.empty() && Parser.errorText().contains(QStringLiteral("'--") + QLatin1String(Name) + "'"))
          P.Error = std::string("--") + Name + " needs a value";
      if (P.Error.empty()) P.Error = FromQt(Parser.errorText());
    }
    return P;
  }
  O.ShowHelp = Parser.isSet(Help);
  O.ShowVersion = Parser.isSet(Version);
  O.Replay = !Parser.isSet(NoReplay);
  // Each value given is checked; the last one counts.
  for (const QString& V : Parser.values(Latitude)) {
    const std::string Value = FromQt(V);
    O.LatitudeDeg = LatitudeOf(Value);
    if (!O.LatitudeDeg) {
      P.Error = "--latitude wants degrees from -90 to 90 (north positive), not \"" + Value + "\"";
      return P;
    }
  }
  for (const QString& V : Parser.values(TickLength)) {
    const std::string Value = FromQt(V);
    int Tick = 0;
    const auto [End, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), Tick);
    if (Ec != std::errc() || End != Value.data() + Value.size() || !ControllerTickOffered(Tick)) {
      P.Error = "--tick-length wants " + std::string(ControllerTicksText) + " microseconds, not \"" + Value + "\"";
      return P;
    }
    O.TickMicroseconds = Tick;
  }
  for (const QString& V : Parser.values(OutDir)) {
    O.OutDir = FromQt(V);
    if (O.OutDir.empty()) {
      P.Error = "--out needs a folder";
      return P;
    }
  }
  for (const QString& V : Parser.values(Swings)) {
    const std::string Value = FromQt(V);
    if (Value == "plain") {
      O.Swings = TSwingsForm::Plain;
    } else if (Value == "gzip") {
      O.Swings = TSwingsForm::Gzip;
    } else if (Value == "none") {
      O.Swings = TSwingsForm::None;
    } else {
      P.Error = "--swings wants plain, gzip or none, not \"" + Value + "\"";
      return P;
    }
  }
  for (const auto& [Option, Name, Time] : {std::tuple{&From, "--from", &O.From}, std::tuple{&To, "--to", &O.To}}) {
    for (const QString& V : Parser.values(*Option)) {
      const std::string Value = FromQt(V);
      *Time = ParseTimeArgument(Value);
      if (!*Time) {
        P.Error = std::string(Name) + " wants YY-MM-DD_HH:MM or ISO 8601 (2026-01-31T18:00), not \"" + Value + "\"";
        return P;
      }
    }
  }
  for (const QString& Path : Parser.positionalArguments()) O.Paths.push_back(FromQt(Path));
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
         " [--latitude DEG] [--tick-length US] [--out DIR] [--from TIME] [--to TIME] [--no-replay] PATH...\n"
         "Reads Precessa data logs (*.log files, or folders holding them) and writes a report of the\n"
         "pendulum's run: report.html (summary and plots), swings.csv (swings.csv.gz for a run longer\n"
         "than 31 days), markers.csv, summary.json and twin.json (the simulator's pendulum fitted to\n"
         "this one).\n"
         "\n"
         "  --latitude DEG  the site's latitude, north positive; else Site.txt beside the logs\n"
         "                  (the line \"Latitude_deg=52.5\"), else the expected rates are unknown\n"
         "  --tick-length US\n"
         "                  the controller's timer tick that the logs' pass times count:\n"
         "                  100, 200 or 400 microseconds (default 100)\n"
         "  --out DIR       the folder for the report (default: a new folder precessa-report here);\n"
         "                  a file there that precessa-report did not make is never overwritten\n"
         "  --from TIME     only records at or after TIME\n"
         "  --to TIME       only records before TIME\n"
         "                  TIME is YY-MM-DD_HH:MM (local time, as in the logs) or ISO 8601\n"
         "                  (2026-01-31, 2026-01-31T18:00, 2026-01-31T18:00:05.250)\n"
         "  --swings FORM   the file of the swings: plain (swings.csv), gzip (swings.csv.gz, the\n"
         "                  same CSV compressed) or none; by default plain for a run of up to 31\n"
         "                  days, gzip for a longer one\n"
         "  --no-replay     leave out the twin's replay of the last day (a run of the simulator\n"
         "                  through that day: a few seconds for each day of logs)\n"
         "  -h, --help      this text\n"
         "  --version       the version of the program\n"
         "\n"
         "The report is written whole into a temporary folder beside DIR and then put in place in\n"
         "one step: a run that fails leaves an earlier report in DIR as it was, and no new folder.\n"
         "Records out of time order in their file, and records that repeat those of another file,\n"
         "are left out and named in the report.\n"
         "\n"
         "Exit status:\n"
         "  0  the report is made from everything given\n"
         "  1  no readable swing record was found, or the report cannot be written\n"
         "  2  a wrong command line\n"
         "  3  the report is made but partial: a folder or file given could not be read (named on\n"
         "     stderr, in report.html and in summary.json under \"unreadable\")\n";
}
