/*
 * Turns the report program's argument list into TReportOptions through Qt's QCommandLineParser,
 * and gives the usage text shown beside an error. Parsing stops at the first problem: the result
 * then carries a message in Error and whatever options were set before it. Arguments cross into Qt
 * and back as Latin-1, so every byte of a path comes back unchanged. After Qt accepts the syntax,
 * each option's values are checked in a fixed order (latitude, tick, folder, swings form, times).
 * The paths and the from/to order are checked last, and only when neither help nor version was
 * asked for.
 */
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

// Wraps ParseLatitude's out-parameter form in an optional; any text it rejects gives nullopt.
std::optional<double> LatitudeOf(const std::string& Text) {
  double Value = 0;
  if (!ParseLatitude(Text, Value)) return std::nullopt;
  return Value;
}

// Arguments pass through Qt byte for byte: each byte as one Latin-1 character, so that a path
// that is not UTF-8 comes back as it was given.
QString ToQt(const std::string& Text) {
  // Latin-1 maps each byte 0 to 255 to one code point, so byte 0xE9 becomes U+00E9 here and 0xE9
  // again in FromQt.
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
  // The descriptions are left empty because ReportUsage writes the help text itself; a value name
  // makes Qt require a value.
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

  // Qt treats the first element as the program's name and skips it, so one is put before the real
  // arguments.
  QStringList List{QStringLiteral("precessa-report")};
  for (const std::string& A : Arguments) List << ToQt(A);
  if (!Parser.parse(List)) {
    // The first option Qt could not take: unknown, or without its value.
    const QStringList Unknown = Parser.unknownOptionNames();
    // Unknown options are reported first, and only the first one; the message gives one dash for a
    // one-letter name and two for a longer one.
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
  // Replay stays on unless --no-replay is present.
  O.Replay = !Parser.isSet(NoReplay);
  // Each value given is checked; the last one counts.
  for (const QString& V : Parser.values(Latitude)) {
    const std::string Value = FromQt(V);
    // The optional is assigned before the check, so a bad value leaves LatitudeDeg empty, and the
    // error is returned at once.
    O.LatitudeDeg = LatitudeOf(Value);
    if (!O.LatitudeDeg) {
      P.Error = "--latitude wants degrees from -90 to 90 (north positive), not \"" + Value + "\"";
      return P;
    }
  }
  for (const QString& V : Parser.values(TickLength)) {
    const std::string Value = FromQt(V);
    int Tick = 0;
    // The whole value must be digits that from_chars consumes: "100us" stops at 'u' and is
    // rejected, and so is "+100", since from_chars accepts no plus sign.
    const auto [End, Ec] = std::from_chars(Value.data(), Value.data() + Value.size(), Tick);
    if (Ec != std::errc() || End != Value.data() + Value.size() || !ControllerTickOffered(Tick)) {
      P.Error = "--tick-length wants " + std::string(ControllerTicksText) + " microseconds, not \"" + Value + "\"";
      return P;
    }
    O.TickMicroseconds = Tick;
  }
  for (const QString& V : Parser.values(OutDir)) {
    O.OutDir = FromQt(V);
    // An empty value is rejected because an empty OutDir stands for the default new folder.
    if (O.OutDir.empty()) {
      P.Error = "--out needs a folder";
      return P;
    }
  }
  // With no --swings given, the default BySpan stays in place.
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
  // Both time options share one loop over (option, flag name, destination) triples, so they are
  // parsed and reported alike.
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
  // Positional arguments are collected even for help or version, so Paths is filled in either
  // case.
  for (const QString& Path : Parser.positionalArguments()) O.Paths.push_back(FromQt(Path));
  // Help and version need no paths, so they skip the checks below.
  if (O.ShowHelp || O.ShowVersion) return P;
  if (O.Paths.empty()) {
    P.Error = "no data log or folder given";
  } else if (O.From && O.To && *O.To <= *O.From) {
    P.Error = "--to must come after --from";
  }
  return P;
}

// Every line of the help text stays within 80 columns, except the usage line, whose length depends
// on Program.
std::string ReportUsage(const std::string& Program) {
  // At most 80 columns a line, but for the usage line.
  return "Usage: " + Program +
         " [--latitude DEG] [--tick-length US] [--out DIR] [--from TIME] [--to TIME] [--no-replay]"
         " [--swings plain|gzip|none] PATH...\n"
         "Reads Precessa data logs (*.log files, or folders holding them) and writes a\n"
         "report of the pendulum's run: report.html (summary and plots), swings.csv\n"
         "(swings.csv.gz for a run longer than 31 days), markers.csv, summary.json and\n"
         "twin.json (the simulator's pendulum fitted to this one).\n"
         "\n"
         "  --latitude DEG     The site's latitude in degrees, north positive. Else the\n"
         "                     line \"Latitude_deg=52.5\" of Site.txt beside the logs gives\n"
         "                     it; without either, the expected rates are unknown.\n"
         "  --tick-length US   The controller's timer tick that the logs' pass times\n"
         "                     count: 100, 200 or 400 microseconds (default 100).\n"
         "  --out DIR          The folder for the report (default: a new folder\n"
         "                     precessa-report here). A file there that precessa-report\n"
         "                     did not make is never overwritten.\n"
         "  --from TIME        Only the records at or after TIME.\n"
         "  --to TIME          Only the records before TIME.\n"
         "  --swings FORM      The file of the swings: plain (swings.csv), gzip\n"
         "                     (swings.csv.gz, the same CSV compressed) or none. By\n"
         "                     default it is plain for a run of up to 31 days and gzip\n"
         "                     for a longer one.\n"
         "  --no-replay        Leave out the twin's replay of the last day, a run of the\n"
         "                     simulator through that day that takes a few seconds for\n"
         "                     each day of logs.\n"
         "  -h, --help         Show this text.\n"
         "  --version          Show the version of the program.\n"
         "\n"
         "TIME is YY-MM-DD_HH:MM (local time, as in the logs) or ISO 8601 without a zone\n"
         "(2026-01-31, 2026-01-31T18:00, 2026-01-31T18:00:05.250). A time in the hour\n"
         "that the clocks repeat when they go back is taken in its first pass.\n"
         "\n"
         "The report is written whole into a temporary folder beside DIR and then put in\n"
         "place in one step: a run that fails leaves an earlier report in DIR as it was,\n"
         "and no new folder. Records out of time order in their file, and records that\n"
         "repeat those of another file, are left out and named in the report.\n"
         "\n"
         "Exit status:\n"
         "  0  The report is made from everything given.\n"
         "  1  No readable swing record was found, or the report cannot be written.\n"
         "  2  The command line is wrong.\n"
         "  3  The report is made but partial: a folder or file given could not be read\n"
         "     (named on stderr, in report.html and in summary.json under \"unreadable\").\n";
}
