/*
 * Turns precessa-twin's arguments into TTwinOptions with Qt's command-line parser and holds the
 * table of trial changes that drives everything else. Kinds lists each --sim-... and --drive-...
 * option with its range and a setter. ParseTwinOptions registers one Qt option per entry, checks
 * each value against that entry, and records a TTwinChange that points back into the table.
 * TrialOf later applies those changes to a copy of the baseline, ChangesText names them for the
 * trial's line, and TwinUsage builds the help from the same table, so a new entry shows up in
 * parsing, help and output alike.
 */
#include "twin/twin_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Marks a kind with no upper bound; RangeText tests for exactly this value to write "from MIN up"
// instead of a closed range.
constexpr double Unbounded = std::numeric_limits<double>::max();
// The longest run: a month of simulated time (about two minutes of CPU).
constexpr double MaxHours = 720;

// Only the drive entries call this, and they are Whole with ranges inside 0..65535, so a value the
// parser accepted converts exactly.
uint16_t Word(double Value) {
  return static_cast<uint16_t>(Value);
}

// Parsing walks this table, so the changes and the trial's name follow this order, not the order
// on the command line; Whole is true only for the drive entries, whose values are integer
// settings.
const std::vector<TTwinChangeKind> Kinds = {
    {"sim-period", "period", "s", "S", "the small-swing period", 1, 30, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.PeriodSeconds = V; }},
    {"sim-damping-time", "damping-time", "s", "S", "1/e time of the free amplitude", 1, Unbounded, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.DampingTimeSeconds = V; }},
    {"sim-ring-time", "ring-time", "s", "S", "a Charron ring's 1/e time of the minor axis; 0: no ring", 0, Unbounded,
     false, [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.RingTimeSeconds = V; }},
    {"sim-amplitude", "amplitude", "mm", "MM", "the swing's amplitude at the start", 1, 2000, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.AmplitudeMm = V; }},
    {"sim-anisotropy", "anisotropy", "ppm", "PPM", "the support's frequency split; 0: a round support", 0, 10000, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.AnisotropyPpm = V; }},
    {"sim-anisotropy-azimuth", "anisotropy-azimuth", "deg", "DEG",
     "the support's stiff axis, counter-clockwise from East", -360, 360, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.AnisotropyAzimuthDeg = V; }},
    {"sim-latitude", "latitude", "deg", "DEG", "the site's latitude, north positive", -90, 90, false,
     [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.LatitudeDeg = V; }},
    {"sim-ellipse", "ellipse", "mm", "MM", "the signed minor axis at the start, + counter-clockwise", -2000, 2000,
     false, [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.EllipseMm = V; }},
    {"sim-azimuth", "azimuth", "deg", "DEG", "the swing plane at the start, counter-clockwise from East", -360, 360,
     false, [](TTwinRunOptions& R, double V) { R.Controller.Pendulum.AzimuthDeg = V; }},
    {"drive-max-current", "drive-max-current", "", "N", "the drive's maximal current, 0..1023", 0, 1023, true,
     [](TTwinRunOptions& R, double V) { R.Drive.Drive_MaximalCurrent = Word(V); }},
    {"drive-min-current", "drive-min-current", "", "N", "the drive's minimal current, 0..1023", 0, 1023, true,
     [](TTwinRunOptions& R, double V) { R.Drive.Drive_MinimalCurrent = Word(V); }},
    {"drive-start", "drive-start", "ticks", "TICKS", "the drive pulse's start after its reference pass", 0, 65535, true,
     [](TTwinRunOptions& R, double V) { R.Drive.TDrive_Start = Word(V); }},
    {"drive-stop", "drive-stop", "ticks", "TICKS", "the drive pulse's end after its reference pass", 0, 65535, true,
     [](TTwinRunOptions& R, double V) { R.Drive.TDrive_Stop = Word(V); }},
};

// Arguments pass through Qt byte for byte: each byte as one Latin-1 character.
QString ToQt(const std::string& Text) {
  return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}
// toLatin1 inverts ToQt exactly, because every character came from one byte; a UTF-8 path's
// two-byte "é" goes in as two characters and comes back as the same two bytes.
std::string FromQt(const QString& Text) {
  const QByteArray Bytes = Text.toLatin1();
  return std::string(Bytes.constData(), static_cast<size_t>(Bytes.size()));
}

// A number written in full ("900", "-2.5", "1e3"), nothing before or after it.
bool ParseNumber(const std::string& Text, double& Value) {
  const char* End = Text.data() + Text.size();
  // from_chars takes no leading space or '+', so " 5" and "+5" fail; an empty text fails too, and
  // an out-of-range "1e400" sets Ec.
  const auto [Ptr, Ec] = std::from_chars(Text.data(), End, Value);
  // Ptr == End rejects trailing text such as "5s"; isfinite rejects "inf" and "nan", which
  // from_chars would accept.
  return Ec == std::errc() && Ptr == End && std::isfinite(Value);
}

std::string Number(double V) {
  char Text[32];
  // %g keeps six significant digits and drops trailing zeros: 720 prints "720", 0.25 prints
  // "0.25", 1e-7 prints "1e-07".
  std::snprintf(Text, sizeof Text, "%g", V);
  return Text;
}

std::string RangeText(const TTwinChangeKind& K) {
  if (K.Max == Unbounded) return "a number from " + Number(K.Min) + " up";
  // For drive-start this gives "a whole number from 0 to 65535"; for sim-period "a number from 1
  // to 30".
  return std::string(K.Whole ? "a whole number" : "a number") + " from " + Number(K.Min) + " to " + Number(K.Max);
}

}  // namespace

// Returns the table itself, not a copy, so the Kind pointers stored in TTwinChange stay valid for
// the program's life.
const std::vector<TTwinChangeKind>& TwinChangeKinds() {
  return Kinds;
}

// Error is empty on success; on the first bad input the function returns at once with Error set
// and the options only partly filled, so the caller must check Error first.
TParsedTwinOptions ParseTwinOptions(const std::vector<std::string>& Arguments) {
  TParsedTwinOptions P;
  TTwinOptions& O = P.Options;
  QCommandLineParser Parser;
  // With compacted short options a single-dash word is split into letters, so "-hours" is refused
  // as unknown options rather than read as --hours; -h is the only short form.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
  const QCommandLineOption Hours(QStringLiteral("hours"), QString(), QStringLiteral("H"));
  const QCommandLineOption OutDir(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
  const QCommandLineOption Json(QStringLiteral("json"));
  const QCommandLineOption Help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption Version(QStringLiteral("version"));
  Parser.addOptions({Hours, OutDir, Json, Help, Version});
  // Filled in Kinds' order, so ChangeOptions[I] is the Qt option of Kinds[I] when the values are
  // read below.
  std::vector<QCommandLineOption> ChangeOptions;
  for (const TTwinChangeKind& K : Kinds) {
    ChangeOptions.emplace_back(QLatin1String(K.Option), QString(), QLatin1String(K.Argument));
    Parser.addOption(ChangeOptions.back());
  }

  // Qt's parse treats the first entry as the program name, so one is put in front of the real
  // arguments.
  QStringList List{QStringLiteral("precessa-twin")};
  for (const std::string& A : Arguments) List << ToQt(A);
  // Parsing fails on an unknown option or on a value-taking option with no value; the first
  // unknown name gets one dash when it is a single letter, as the compacted mode split it.
  if (!Parser.parse(List)) {
    const QStringList Unknown = Parser.unknownOptionNames();
    if (!Unknown.isEmpty()) {
      const std::string Name = FromQt(Unknown.front());
      P.Error = "unknown option " + std::string(Name.size() == 1 ? "-" : "--") + Name;
    } else {
      // The option Qt could not take without its value.
      std::vector<std::string> Names = {"hours", "out"};
      for (const TTwinChangeKind& K : Kinds) Names.push_back(K.Option);
      // Qt's message is searched for each option name in quotes, e.g. "--hours" given last with
      // nothing after it; the first name found sets the error, and Qt's own text is the fallback
      // when none matches.
      for (const std::string& Name : Names)
        if (P.Error.empty() && Parser.errorText().contains(ToQt("'--" + Name + "'")))
          P.Error = "--" + Name + " needs a value";
      if (P.Error.empty()) P.Error = FromQt(Parser.errorText());
    }
    return P;
  }
  O.ShowHelp = Parser.isSet(Help);
  O.ShowVersion = Parser.isSet(Version);
  O.Json = Parser.isSet(Json);
  // Each value given is checked; the last one counts.
  for (const QString& V : Parser.values(Hours)) {
    const std::string Value = FromQt(V);
    // ParseNumber writes into O.Hours before the range test; "--hours 0" and "--hours 1000" both
    // fail, and any failure returns with Error set.
    if (!ParseNumber(Value, O.Hours) || O.Hours <= 0 || O.Hours > MaxHours) {
      P.Error = "--hours wants hours above 0, at most " + Number(MaxHours) + ", not \"" + Value + "\"";
      return P;
    }
  }
  for (const QString& V : Parser.values(OutDir)) {
    O.OutDir = FromQt(V);
    // "--out=" yields an empty value, which is refused; otherwise the last non-empty value stays
    // as OutDir.
    if (O.OutDir.empty()) {
      P.Error = "--out needs a folder";
      return P;
    }
  }
  for (size_t I = 0; I < Kinds.size(); ++I) {
    const TTwinChangeKind& K = Kinds[I];
    const QStringList Values = Parser.values(ChangeOptions[I]);
    double Number = 0;
    // Number keeps the last checked value, so "--sim-period 2 --sim-period 3" records one change
    // of 3: each kind gives at most one change.
    for (const QString& V : Values) {
      const std::string Value = FromQt(V);
      if (!ParseNumber(Value, Number) || Number < K.Min || Number > K.Max ||
          (K.Whole && Number != std::floor(Number))) {
        // Unit is "" for bare numbers, so no parentheses are added; e.g. the message reads
        // --sim-period wants a number from 1 to 30 (s), not "40".
        const std::string Unit = *K.Unit ? " (" + std::string(K.Unit) + ")" : "";
        P.Error = "--" + std::string(K.Option) + " wants " + RangeText(K) + Unit + ", not \"" + Value + "\"";
        return P;
      }
    }
    if (!Values.isEmpty()) O.Changes.push_back({&K, Number});
  }
  const QStringList Positional = Parser.positionalArguments();
  // Help and version return before the twin-file check, so "precessa-twin --help" needs no file.
  if (O.ShowHelp || O.ShowVersion) return P;
  if (Positional.isEmpty()) {
    P.Error = "no twin file given (the twin.json precessa-report writes)";
  } else if (Positional.size() > 1) {
    P.Error = "one twin file only, not also \"" + FromQt(Positional[1]) + "\"";
  } else {
    O.TwinPath = FromQt(Positional.front());
  }
  return P;
}

TTwinRunOptions TrialOf(const TTwinRunOptions& Baseline, const std::vector<TTwinChange>& Changes) {
  // The baseline is copied and each change's setter applied in turn; with no changes the trial
  // equals the baseline. Each kind sets its own field, so the order of changes does not alter the
  // result.
  TTwinRunOptions Trial = Baseline;
  for (const TTwinChange& C : Changes) C.Kind->Apply(Trial, C.Value);
  return Trial;
}

std::string ChangesText(const std::vector<TTwinChange>& Changes) {
  std::string Text;
  for (const TTwinChange& C : Changes) {
    if (!Text.empty()) Text += ", ";
    // For example "ring-time 900 s, drive-start 120 ticks"; a kind with an empty Unit, such as
    // drive-max-current, reads "drive-max-current 500".
    Text += std::string(C.Kind->Label) + " " + Number(C.Value);
    if (*C.Kind->Unit) Text += std::string(" ") + C.Kind->Unit;
  }
  return Text;
}

std::string TwinUsage(const std::string& Program) {
  std::string Text = "Usage: " + Program +
                     " TWIN.json [--hours H] [--sim-... X]... [--drive-... N]... [--out DIR] [--json]\n"
                     "Runs the twin of a pendulum (the twin.json precessa-report fits from its logs) as it is, the\n"
                     "baseline, and with the changes given, the trial, side by side from the same start, and tells\n"
                     "for each whether the swing plane stalls, how much its rate wobbles with the azimuth, how wide\n"
                     "the swing's ellipse opens and the plane's mean rate. Writes a page with their plots.\n"
                     "\n"
                     "  --hours H       the simulated time of each run (default 24)\n"
                     "  --out DIR       the folder for index.html (default: twin-trial here)\n"
                     "  --json          one JSON object on stdout instead of the two lines\n"
                     "  -h, --help      this text\n"
                     "  --version       the version of the program\n"
                     "\n"
                     "The trial's changes (the baseline keeps the twin's values):\n";
  for (const TTwinChangeKind& K : Kinds) {
    std::string Left = "  --" + std::string(K.Option) + " " + K.Argument;
    // Pads the option column to 32 characters, with at least two spaces before the help: "
    // --sim-period S" (16) becomes 32, "  --sim-anisotropy-azimuth DEG" (30) also 32.
    Left.resize(std::max<size_t>(Left.size() + 2, 32), ' ');
    Text += Left + K.Help + "\n";
  }
  Text +=
      "\n"
      "Output, one line a run:\n"
      "  baseline: stall near 101.5 deg after 7.9 h; wobble +-9.8 deg/h; minor axis up to 11.6 mm\n"
      "  with ring-time 900 s: goes round; wobble +-2.1 deg/h; minor axis up to 2.3 mm\n"
      "\n"
      "Exit status:\n"
      "  0  done\n"
      "  1  the page cannot be written\n"
      "  2  a wrong command line or twin file\n";
  return Text;
}
