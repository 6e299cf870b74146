/*
 * Turns the console's command line into a TConsoleOptions, or an operator-facing error, using one
 * table of option rows. Each row both registers its names with QCommandLineParser and carries the
 * check and store for its value. ParseConsoleOptions lets Qt accept or reject the argument list as
 * a whole, then replays every occurrence, in the order given, through its row's Take, which writes
 * into the result and notes in TParseState what the cross-option checks at the end need. When Qt
 * refuses, FirstProblem rescans the raw arguments to word the error the console's way, and
 * ConsoleUsage builds --help from the same rows.
 */
#include "console/console_options.h"

#include <arpa/inet.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "model/controller_tick.h"

namespace {

// The whole text must be decimal digits: from_chars refuses a leading "+" or space, a trailing
// rest fails the end-pointer test, and a number beyond int sets Ec. "65536" parses but fails the
// range, and "0" is refused here too.
bool ValidPort(const std::string& Port) {
  int Value = 0;
  const auto [Ptr, Ec] = std::from_chars(Port.data(), Port.data() + Port.size(), Value);
  return Ec == std::errc() && Ptr == Port.data() + Port.size() && Value >= 1 && Value <= 65535;
}

// HOST, HOST:PORT, or [IPv6]:PORT; the port is checked by the caller.
bool SplitHostPort(const std::string& Text, std::string& Host, std::string& Port) {
  // Port is written only when the text carries one, so a caller that preloads Port with a default
  // keeps it for "HOST" and "[IPv6]".
  if (Text.empty()) return false;
  if (Text.front() == '[') {
    const size_t Close = Text.find(']');
    if (Close == std::string::npos) return false;
    // "[]" gives an empty Host and is refused; "[::1]:8888" gives Host "::1", Port "8888".
    Host = Text.substr(1, Close - 1);
    if (Close + 1 == Text.size()) return !Host.empty();
    if (Text[Close + 1] != ':') return false;
    // "[::1]:" leaves Port empty, which ValidPort then refuses.
    Port = Text.substr(Close + 2);
    return !Host.empty();
  }
  const size_t Colon = Text.find(':');
  // Exactly one colon means HOST:PORT; none or several means the whole text is the host, with Port
  // untouched.
  if (Colon == std::string::npos || Text.find(':', Colon + 1) != std::string::npos) {
    Host = Text;  // a bare IPv6 address has several colons and no port
    return true;
  }
  Host = Text.substr(0, Colon);
  Port = Text.substr(Colon + 1);
  // "host:" yields an empty Port, left for the caller's port check; ":80" fails here for its empty
  // host.
  return !Host.empty();
}

bool ParseNumber(const std::string& Text, double& Value) {
  // from_chars also reads "inf" and "nan", so isfinite is what keeps them out; as with ports, the
  // whole text must be consumed.
  const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && Ptr == Text.data() + Text.size() && std::isfinite(Value);
}

// --serve PORT (on 127.0.0.1) or --serve ADDRESS:PORT, where PORT may be 0 for a free one.
bool ParseServeAddress(const std::string& Text, std::string& Host, std::string& Port) {
  const bool Digits = !Text.empty() && Text.find_first_not_of("0123456789") == std::string::npos;
  if (Digits) {
    Host = "127.0.0.1";
    Port = Text;
  } else {
    Port.clear();
    if (!SplitHostPort(Text, Host, Port) || Port.empty() || !NumericAddress(Host)) return false;
  }
  // "0" is special-cased because ValidPort refuses it; "00" still fails.
  return Port == "0" || ValidPort(Port);
}

// What the options said so far, for the checks between options.
struct TParseState {
  // References into the TParsedOptions being built, so each Take writes straight into the result.
  TConsoleOptions& O;
  std::string& Error;
  bool ControllerGiven = false;
  // Overwritten by every simulator option, so the "needs --simulate" message names the last one
  // given.
  std::string SimSetting = {};  // the last simulated pendulum's option given
};

// One option: its name (and short name), the name of its value ("" for a switch), its lines in
// --help, and what it does with its value; false with State.Error set when it refuses it.
struct TOptionRow {
  std::string Name;
  std::string ShortName;
  std::string ValueName;
  std::vector<std::string> Help;
  // Gets "" for a switch; for an option with a value, the value of this occurrence.
  std::function<bool(TParseState& State, const std::string& Value)> Take;
};

bool Fail(TParseState& S, const std::string& Message) {
  S.Error = Message;
  return false;
}

// The simulated pendulum's settings share their checks. Wants: what the option wants, for the
// message; "" for the plain "does not take".
TOptionRow SimOption(const std::string& Name, const std::string& ValueName, const std::string& Help,
                     double TConsoleOptions::*Field, double Low, double High, bool LowIncluded,
                     const std::string& Wants = "") {
  return {
      Name, "", ValueName, {Help}, [Name, Field, Low, High, LowIncluded, Wants](TParseState& S, const std::string& V) {
        double Number = 0;
        // High is always inclusive and Low only when LowIncluded, so --sim-amplitude refuses 0 but
        // takes 2000; NaN and infinities fail in ParseNumber.
        if (!ParseNumber(V, Number) || Number > High || Number < Low || (!LowIncluded && Number == Low))
          return Fail(S, Wants.empty() ? "--" + Name + " does not take \"" + V + "\""
                                       : "--" + Name + " wants " + Wants + ", not \"" + V + "\"");
        S.O.*Field = Number;
        // Pushed once per occurrence, so a repeated option appears twice; the final checks only
        // test names, not counts.
        S.O.SimGiven.push_back(Name);
        S.SimSetting = "--" + Name;
        return true;
      }};
}

// Every option of the console, in the order --help lists them. A new option is one more row.
const std::vector<TOptionRow>& OptionRows() {
  // Built once on first call. The order is both the --help order and the search order of FindRow.
  static const std::vector<TOptionRow> Rows = {
      {"controller",
       "",
       "HOST[:PORT]",
       {"the bob controller's address or host name (default " + std::string(DefaultArduinoIP) + ":" + ArduinoPort +
        ")"},
       [](TParseState& S, const std::string& V) {
         // Port starts from the current value, so "--controller HOST" keeps the default port, or
         // one set by an earlier --controller.
         std::string Host, Port = S.O.ControllerPort;
         // Shorthand such as "192.168.1" is neither a numeric address nor a host name (all digits
         // and dots) and is refused.
         if (!SplitHostPort(V, Host, Port) || !(NumericAddress(Host) || HostName(Host)) || !ValidPort(Port))
           return Fail(S, "--controller wants an ADDRESS, a host NAME, or either with :PORT, not \"" + V + "\"");
         S.O.ControllerHost = Host;
         S.O.ControllerPort = Port;
         S.ControllerGiven = true;
         return true;
       }},
      {"data-dir",
       "",
       "DIR",
       {"the folder that holds LogFiles (default: the program's folder,",
        "or ~/.local/share/precessa where that is not writable)"},
       [](TParseState& S, const std::string& V) {
         if (V.empty()) return Fail(S, "--data-dir wants a folder");
         S.O.DataDir = V;
         return true;
       }},
      {"talk",
       "",
       "",
       {"tick \"Talk\" once the window is shown"},
       [](TParseState& S, const std::string&) {
         S.O.Talk = true;
         return true;
       }},
      {"quit-after",
       "",
       "SECONDS",
       {"close the window after that long (simulated seconds)"},
       [](TParseState& S, const std::string& V) {
         double Seconds = 0;
         // 0 is accepted; only negative or non-finite numbers are refused.
         if (!ParseNumber(V, Seconds) || Seconds < 0)
           return Fail(S, "--quit-after wants a number of seconds, not \"" + V + "\"");
         S.O.QuitAfterSeconds = Seconds;
         return true;
       }},
      {"latitude",
       "",
       "DEG",
       {"the pendulum's latitude, north positive (default: Site.txt)"},
       [](TParseState& S, const std::string& V) {
         double Latitude = 0;
         // Both poles, ±90, are accepted.
         if (!ParseNumber(V, Latitude) || std::fabs(Latitude) > 90)
           return Fail(S, "--latitude wants degrees in -90..90 (north positive), not \"" + V + "\"");
         S.O.LatitudeDeg = Latitude;
         return true;
       }},
      {"simulate",
       "",
       "",
       {"talk to a simulated bob controller inside the console"},
       [](TParseState& S, const std::string&) {
         S.O.Simulate = true;
         return true;
       }},
      {"demo-parameters",
       "",
       "",
       {"the --controller is a simulator (precessa-bobsim): a data folder",
        "without Parameters.txt starts from the demo set for its pendulum",
        "(of --sim-period), and logs go to the simulator's folder"},
       [](TParseState& S, const std::string&) {
         S.O.DemoParameters = true;
         return true;
       }},
      SimOption("sim-latitude", "DEG", "the simulated pendulum's latitude (default 52)",
                &TConsoleOptions::SimLatitudeDeg, -90, 90, true),
      SimOption("sim-period", "S", "its small-swing period in seconds (default 4)", &TConsoleOptions::SimPeriodS,
                ShortestPendulumPeriodS, LongestPendulumPeriodS, true, "seconds from 2.5 to 16"),
      SimOption("sim-damping-time", "S", "1/e time of its free amplitude, 0 for none (default 10800)",
                &TConsoleOptions::SimDampingTimeS, 0, 1e9, true, "seconds from 0 to 1000000000"),
      SimOption("sim-amplitude", "MM", "its starting amplitude (default 230)", &TConsoleOptions::SimAmplitudeMm, 0,
                2000, false),
      SimOption("sim-ellipse", "MM", "its signed minor semi-axis, + counter-clockwise (default 0)",
                &TConsoleOptions::SimEllipseMm, -2000, 2000, true),
      SimOption("sim-azimuth", "DEG", "its starting swing's direction, counter-clockwise from East (default 0)",
                &TConsoleOptions::SimAzimuthDeg, -360, 360, true),
      SimOption("sim-anisotropy", "PPM", "its support's stiff axis swings faster by PPM (default 0)",
                &TConsoleOptions::SimAnisotropyPpm, 0, 100000, true),
      SimOption("sim-anisotropy-azimuth", "DEG", "the stiff axis, counter-clockwise from East (default 0)",
                &TConsoleOptions::SimAnisotropyAzimuthDeg, -360, 360, true),
      SimOption("sim-ring-time", "SECONDS", "a Charron ring damps its ellipse with that 1/e time (default none)",
                &TConsoleOptions::SimRingTimeSeconds, 0, 1e9, true),
      SimOption("sim-expansion", "PPM_PER_K", "its wire lengthens by that per kelvin (default 0)",
                &TConsoleOptions::SimExpansionPpmPerK, -1000, 1000, true),
      SimOption("sim-sensor-noise", "COUNTS", "rms noise of its position sensors, 0 exact (default 0.7)",
                &TConsoleOptions::SimSensorNoiseCounts, 0, 1000, true),
      {"twin",
       "",
       "FILE",
       {"start the simulated pendulum as the twin in FILE (twin.json from",
        "precessa-report); a --sim-* option given as well overrides its value"},
       [](TParseState& S, const std::string& V) {
         if (V.empty()) return Fail(S, "--twin wants a twin.json file");
         S.O.TwinFile = V;
         S.SimSetting = "--twin";
         return true;
       }},
      {"tick-length",
       "",
       "US",
       {"the controller's timer tick: 100, 200 or 400 microseconds",
        "(default 100; with --simulate the shortest that holds", "--sim-period: 100 up to 12.4 s, else 200)"},
       [](TParseState& S, const std::string& V) {
         int Tick = 0;
         const auto [Ptr, Ec] = std::from_chars(V.data(), V.data() + V.size(), Tick);
         // A leading zero such as "0100" still parses as 100; only the counts
         // ControllerTickOffered accepts get through.
         if (Ec != std::errc() || Ptr != V.data() + V.size() || !ControllerTickOffered(Tick))
           return Fail(S,
                       "--tick-length wants " + std::string(ControllerTicksText) + " microseconds, not \"" + V + "\"");
         S.O.TickMicroseconds = Tick;
         S.O.TickLengthGiven = true;
         return true;
       }},
      {"speed",
       "",
       "N|max",
       {"run the timers and clock N times faster than real time,", "or as fast as the exchanges allow"},
       [](TParseState& S, const std::string& V) {
         double Factor = 0;
         // "max" is stored as 0; a factor must be in (0, 1e6]. The default, -1, is what the final
         // checks read as "no --speed".
         if (V == "max")
           S.O.Speed = 0;
         else if (ParseNumber(V, Factor) && Factor > 0 && Factor <= 1e6)
           S.O.Speed = Factor;
         else
           return Fail(S, "--speed wants a factor above 0 or \"max\", not \"" + V + "\"");
         return true;
       }},
      {"serve",
       "",
       "[ADDRESS:]PORT",
       {"answer read-only HTTP (metrics, status, live page) on that",
        "port of 127.0.0.1, or of the address named; 0 picks a port"},
       [](TParseState& S, const std::string& V) {
         // Writes ServeHost and ServePort directly, so a refused value may leave them half set,
         // but the result then carries an error anyway.
         if (!ParseServeAddress(V, S.O.ServeHost, S.O.ServePort))
           return Fail(S, "--serve wants PORT or a numeric ADDRESS:PORT, not \"" + V + "\"");
         return true;
       }},
      {"serve-config",
       "",
       "FILE",
       {"TLS and users of the HTTP face, from an exporter web", "configuration file (as --web.config.file takes)"},
       [](TParseState& S, const std::string& V) {
         if (V.empty()) return Fail(S, "--serve-config wants a file");
         S.O.ServeConfigFile = V;
         return true;
       }},
      {"help",
       "h",
       "",
       {"show this text"},
       [](TParseState& S, const std::string&) {
         S.O.ShowHelp = true;
         return true;
       }},
      {"version",
       "",
       "",
       {"show the version"},
       [](TParseState& S, const std::string&) {
         S.O.ShowVersion = true;
         return true;
       }},
  };
  return Rows;
}

const TOptionRow* FindRow(const std::string& Name) {
  for (const TOptionRow& Row : OptionRows())
    if (Name == Row.Name || (!Row.ShortName.empty() && Name == Row.ShortName)) return &Row;
  return nullptr;
}

// Arguments pass through the parser byte for byte: each byte one character.
QString Bytes(const std::string& Text) {
  // Latin-1 maps each byte to one code unit and back, so arguments in UTF-8 or any other encoding
  // return unchanged through the Qt parser.
  return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

std::string Bytes(const QString& Text) {
  return Text.toLatin1().toStdString();
}

// The first argument the parser could not take, told the console's way; "" when none is found.
std::string FirstProblem(const std::vector<std::string>& Arguments) {
  for (size_t K = 0; K < Arguments.size(); ++K) {
    const std::string& A = Arguments[K];
    // "--" alone and "-" alone are neither long nor short and are reported as unknown options; a
    // grouped "-hv" is refused the same way.
    const bool Long = A.size() > 2 && A.compare(0, 2, "--") == 0;
    const bool Short = A.size() == 2 && A[0] == '-' && A[1] != '-';
    if (!Long && !Short) return "unknown option \"" + A + "\"";
    const size_t Equals = A.find('=');
    const TOptionRow* Row =
        FindRow(A.substr(Long ? 2 : 1, Equals == std::string::npos ? std::string::npos : Equals - (Long ? 2 : 1)));
    if (Row == nullptr || (Short && Row->ShortName.empty())) return "unknown option \"" + A + "\"";
    // A switch, or an option with its value after "=", needs no further argument.
    if (Row->ValueName.empty() || Equals != std::string::npos) continue;
    if (K + 1 >= Arguments.size()) return A + " needs a value";
    // The next argument is taken as the value even when it starts with a dash, as Qt does.
    ++K;
  }
  // "" when every argument looks well formed here, and the caller falls back on Qt's own error
  // text.
  return "";
}

}  // namespace

bool NumericAddress(const std::string& Host) {
  // Sized for IPv6, which also holds an IPv4 result. inet_pton's AF_INET form takes only the full
  // dotted quad.
  unsigned char Buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, Host.c_str(), Buffer) == 1 || inet_pton(AF_INET6, Host.c_str(), Buffer) == 1;
}

bool HostName(const std::string& Host) {
  // A trailing or leading dot, or more than 253 characters, is never a host name here.
  if (Host.empty() || Host.size() > 253 || Host.back() == '.' || Host.front() == '.') return false;
  // Not all digits and dots: such a text is an address or no host at all.
  if (Host.find_first_not_of("0123456789.") == std::string::npos) return false;
  size_t Label = 0;
  // Runs one past the end so that the last label is checked at K == size, like each label ended by
  // a dot.
  for (size_t K = 0; K <= Host.size(); ++K) {
    if (K == Host.size() || Host[K] == '.') {
      // Host[K - 1] is the label's last character and Host[K - Label] its first, so "a-.b" and
      // "-a" fail. Label == 0 catches "a..b".
      if (Label == 0 || Label > 63 || Host[K - 1] == '-' || Host[K - Label] == '-') return false;
      Label = 0;
      continue;
    }
    const char C = Host[K];
    const bool Allowed = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-';
    if (!Allowed) return false;
    ++Label;
  }
  return true;
}

TParsedOptions ParseConsoleOptions(const std::vector<std::string>& Arguments) {
  TParsedOptions Result;
  // Error points at Result.Error, so Fail inside any Take fills the returned message.
  TParseState State{Result.Options, Result.Error};

  QCommandLineParser Parser;
  for (const TOptionRow& Row : OptionRows()) {
    QStringList Names{QString::fromStdString(Row.Name)};
    if (!Row.ShortName.empty()) Names.prepend(QString::fromStdString(Row.ShortName));
    // An empty value name makes Qt treat the option as a switch; the description stays empty
    // because --help comes from ConsoleUsage.
    Parser.addOption(QCommandLineOption(Names, QString(), QString::fromStdString(Row.ValueName)));
  }
  // Qt's parse takes the first entry as the program name, so one is put before the real arguments.
  QStringList List{"precessa"};
  for (const std::string& A : Arguments) List.append(Bytes(A));
  const bool Parsed = Parser.parse(List);
  bool EndOfOptions = false;  // "--" is no option of the console's
  // Qt ends option parsing at "--" without an error, so the console looks for it itself and
  // refuses it.
  for (const std::string& A : Arguments) EndOfOptions = EndOfOptions || A == "--";
  // Stray positional arguments are refused too, through the same error path.
  if (!Parsed || !Parser.positionalArguments().isEmpty() || EndOfOptions) {
    Result.Error = FirstProblem(Arguments);
    if (Result.Error.empty()) Result.Error = Bytes(Parser.errorText());
    if (Result.Error.empty()) Result.Error = "unknown option \"--\"";
    return Result;
  }

  // In the order given, each occurrence with its own value.
  std::map<QString, qsizetype> Taken;
  // Qt lists one name per occurrence, in the order found, as typed. The counter in Taken hands the
  // k-th occurrence of a name the k-th of its values.
  for (const QString& Name : Parser.optionNames()) {
    const TOptionRow* Row = FindRow(Bytes(Name));
    if (Row == nullptr) continue;
    std::string Value;
    if (!Row->ValueName.empty()) {
      const QStringList Values = Parser.values(Name);
      const qsizetype Index = Taken[Name]++;
      if (Index < Values.size()) Value = Bytes(Values[Index]);
    }
    // The first refused value ends the parse with that row's message.
    if (!Row->Take(State, Value)) return Result;
  }

  const TConsoleOptions& O = Result.Options;
  // The checks below do not stop at the first failure: each one that fails overwrites Error, so
  // the last failing check's message is the one returned.
  if (O.Simulate && State.ControllerGiven) Result.Error = "--simulate and --controller exclude each other";
  // Faster than real time only against a simulator: the built-in one, or one named by address.
  if (O.Speed >= 0 && !O.Simulate && !State.ControllerGiven) Result.Error = "--speed needs --simulate or --controller";
  // The demo set is made for the simulated pendulum's period, which --sim-period tells the console
  // of a simulator outside it too.
  const bool PeriodForDemo =
      O.DemoParameters && O.TwinFile.empty() &&
      std::all_of(O.SimGiven.begin(), O.SimGiven.end(), [](const auto& N) { return N == "sim-period"; });
  if (!O.Simulate && !State.SimSetting.empty() && !PeriodForDemo) Result.Error = State.SimSetting + " needs --simulate";
  // The demo set never goes to the pendulum's own controller at its default address.
  if (O.DemoParameters && !O.Simulate && !State.ControllerGiven)
    Result.Error = "--demo-parameters needs --controller (the simulator's address) or --simulate";
  if (!O.ServeConfigFile.empty() && O.ServePort.empty()) Result.Error = "--serve-config needs --serve";
  // The simulated controller counts in the tick given, which must hold the period, or else in the
  // shortest that does.
  if (Result.Error.empty() && (O.Simulate || O.DemoParameters)) {
    if (!O.TickLengthGiven)
      Result.Options.TickMicroseconds = ShortestTickForPeriod(O.SimPeriodS);
    else if (!TickHoldsPeriod(O.TickMicroseconds, O.SimPeriodS))
      Result.Error = TickTooShortText("--sim-period", O.SimPeriodS, O.TickMicroseconds);
  }
  return Result;
}

std::string ConsoleUsage(const std::string& Program) {
  constexpr size_t HelpColumn = 28;
  std::string Text = "Usage: " + Program +
                     " [options]\n"
                     "The operator console of a Foucault pendulum.\n"
                     "\n";
  for (const TOptionRow& Row : OptionRows()) {
    std::string Left = "  --" + Row.Name + (Row.ValueName.empty() ? "" : " " + Row.ValueName);
    // Pads the option text to the help column, but always leaves at least two spaces: "
    // --sim-anisotropy-azimuth DEG" is 30 characters, so its first help line starts at column 32.
    Left.resize(std::max(HelpColumn, Left.size() + 2), ' ');
    for (size_t K = 0; K < Row.Help.size(); ++K)
      Text += (K == 0 ? Left : std::string(HelpColumn, ' ')) + Row.Help[K] + "\n";
  }
  return Text;
}
