/*
 * Turns the simulator's command line into TBobSimArguments. ParseBobSimArguments sets the defaults
 * (a state-file path from the environment and the sensor noise) and lets Qt's parser split the
 * options. It loads a twin file first when one is given, then applies each valued option in the
 * order written, checking its range. It ends by choosing the controller tick for the final period.
 * Any error returns false with one message that names the option as the user wrote it.
 * PrepareStateFile acts on the parsed result, making the default state folder or emptying the
 * path.
 */
#include "sim/bobsim_arguments.h"

#include <QCommandLineParser>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "sim/twin_file.h"

#include "model/controller_tick.h"

namespace {

// Accepts forms such as "1e3" but rejects leading spaces, a "+" sign or trailing text. "inf" and
// "nan" parse but are rejected by the finiteness check.
std::optional<double> Real(const std::string& S) {
  double V = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), V);
  if (S.empty() || Error != std::errc() || End != S.data() + S.size() || !std::isfinite(V)) return std::nullopt;
  return V;
}

template <typename T>
std::optional<T> Whole(const std::string& S) {
  T V = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), V);
  if (S.empty() || Error != std::errc() || End != S.data() + S.size()) return std::nullopt;
  return V;
}

bool ParseListen(const std::string& Value, TBobSimArguments& Out, std::string& Error) {
  const size_t Colon = Value.rfind(':');
  const std::string Host = Colon == std::string::npos ? Value : Value.substr(0, Colon);
  if (Colon != std::string::npos) {
    const std::optional<uint16_t> Port = Whole<uint16_t>(Value.substr(Colon + 1));
    if (!Port) {
      Error = "--listen needs HOST:PORT with a port from 0 to 65535, not \"" + Value + "\"";
      return false;
    }
    Out.Port = *Port;
  }
  if (!Host.empty()) {
    Out.Host = Host;
    // Naming another host than the default is the user's explicit choice.
    Out.Options.AllowNonLoopback = Host != DefaultListenHost;
  }
  return true;
}

// The options with a value, as the parser knows them (without the dashes).
const char* const ValuedOptions[] = {"listen",     "latitude",    "amplitude",    "ellipse",    "azimuth",
                                     "period",     "tick-length", "damping-time", "anisotropy", "anisotropy-azimuth",
                                     "ring-time",  "expansion",   "sensor-noise", "fault",      "seed",
                                     "state-file", "twin"};

// The argument as the user wrote it that the parser names Name: for the messages.
std::string Written(const std::vector<std::string>& Args, const std::string& Name) {
  for (const std::string& A : Args) {
    // Matches "--name", "-name" and "--name=value", and returns the whole argument, including any
    // value.
    const std::string Bare = A.substr(0, A.find('='));
    if (Bare == "--" + Name || Bare == "-" + Name) return A;
  }
  return "--" + Name;
}

// The tick given, when its counts hold the period, or without one the shortest that does.
bool ChooseTick(double PeriodS, int Given, int& Tick, std::string& Error) {
  // Given 0 means no tick was chosen, either by --tick-length or by a twin whose tick holds the
  // period.
  if (Given == 0) {
    Tick = ShortestTickForPeriod(PeriodS);
    return true;
  }
  // A tick from --tick-length or the twin is checked against the final period, so a later --period
  // can make it fail.
  if (!TickHoldsPeriod(Given, PeriodS)) {
    Error = TickTooShortText("--period", PeriodS, Given);
    return false;
  }
  Tick = Given;
  return true;
}

}  // namespace

std::string BobSimUsage() {
  return "Usage: precessa-bobsim [options]\n"
         "Stands in for the bob controller of the Foucault pendulum: answers each 40-byte command\n"
         "datagram with one 76-byte report computed from a simulated pendulum.\n"
         "\n"
         "  --listen HOST:PORT   address to listen on (default 127.0.0.1:8888; PORT 0 picks a free one);\n"
         "                       only a HOST named here may be other than a loopback address\n"
         "  --latitude DEG       latitude of the pendulum, north positive (default 52.0)\n"
         "  --amplitude MM       starting swing amplitude (default 230)\n"
         "  --ellipse MM         starting minor semi-axis, positive when the bob circulates\n"
         "                       counter-clockwise seen from above (default 0)\n"
         "  --azimuth DEG        starting swing direction, from east towards north (default 0)\n"
         "  --period S           small-swing period in seconds, 2.5 to 16 (default 4)\n"
         "  --tick-length US     the controller's timer tick in microseconds: 100, 200 or 400\n"
         "                       (default: the shortest whose 16-bit counts hold the period:\n"
         "                       100 up to 12.4 s, else 200)\n"
         "  --damping-time S     1/e time of the undriven amplitude, 0 for none (default 10800)\n"
         "  --twin FILE          start as the twin in FILE (twin.json from precessa-report): its\n"
         "                       pendulum, its last swing, its tick; an option given as well\n"
         "                       overrides the twin's value\n"
         "  --anisotropy PPM     the support is stiffer along one azimuth: the swing's frequency\n"
         "                       there is higher by PPM parts per million (default 0, round)\n"
         "  --anisotropy-azimuth DEG\n"
         "                       the stiff azimuth, from east towards north, modulo 180 (default 0)\n"
         "  --ring-time SECONDS  a Charron ring damps the ellipse's minor axis with this 1/e time\n"
         "                       (default 0, no ring)\n"
         "  --expansion PPM_PER_K\n"
         "                       the rod grows by PPM_PER_K parts per million per kelvin of the\n"
         "                       simulated hall's temperature (default 0; steel about 11 to 17)\n"
         "  --sensor-noise COUNTS\n"
         "                       rms of the Gaussian noise on each position sensor's reading,\n"
         "                       0 for exact readings (default 0.7)\n"
         "  --lockstep           each command advances the pendulum by exactly 90 ms\n"
         "  --fault LIST         misbehave, e.g. drop=0.1,short=0.05,long=0.05,corrupt=0.05,\n"
         "                       skip=0.02,repeat=0.02,delay=0.1:50ms,silence-after=600s\n"
         "  --seed N             seed of the random fault choices, the climate and the sensor\n"
         "                       noise (default 1)\n"
         "  --state-file PATH    the controller's EEPROM file (default: the user's state folder,\n"
         "                       $XDG_STATE_HOME/precessa-bobsim/precessa-bobsim.eeprom or\n"
         "                       ~/.local/state/precessa-bobsim/precessa-bobsim.eeprom, made as needed)\n"
         "  --help               show this text\n"
         "  --version            show the version\n";
}

std::string DefaultStateFilePath(const char* XdgStateHome, const char* Home) {
  std::filesystem::path Folder;
  // XDG_STATE_HOME counts only when it is absolute; a relative value falls through to HOME. With
  // neither set, the path is empty, and PrepareStateFile reports that.
  if (XdgStateHome != nullptr && XdgStateHome[0] == '/')
    Folder = XdgStateHome;
  else if (Home != nullptr && Home[0] != '\0')
    Folder = std::filesystem::path(Home) / ".local" / "state";
  else
    return "";
  return (Folder / StateFolderName / StateFileName).string();
}

std::string PrepareStateFile(TBobSimArguments& Arguments) {
  // A path given with --state-file is left as it is; no folder is made for it.
  if (!Arguments.DefaultStateFile) return "";
  std::string& Path = Arguments.Options.Controller.StateFilePath;
  const std::string Memory = "the EEPROM is kept in memory for this run (give --state-file to keep it)";
  if (Path.empty()) return "no state folder known (neither XDG_STATE_HOME nor HOME is set): " + Memory;
  std::error_code Ec;
  const std::filesystem::path Folder = std::filesystem::path(Path).parent_path();
  // create_directories reports no error for a folder that already exists. The is_directory check
  // then confirms that the path really is a folder.
  std::filesystem::create_directories(Folder, Ec);
  if (!Ec && std::filesystem::is_directory(Folder, Ec)) return "";
  const std::string Line =
      "can't make the state folder " + Folder.string() + (Ec ? ": " + Ec.message() : "") + ": " + Memory;
  // Clearing the path is what the message announces as keeping the EEPROM in memory.
  Path.clear();
  return Line;
}

bool ParseBobSimArguments(const std::vector<std::string>& Args, TBobSimArguments& Out, std::string& Error) {
  // Defaults come first; the twin and every option given replace them.
  Out.Options.Controller.StateFilePath = DefaultStateFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  Out.DefaultStateFile = true;
  Out.Options.Controller.SensorNoiseCounts = DefaultSensorNoiseCounts;
  TPendulumOptions& Pendulum = Out.Options.Controller.Pendulum;

  QCommandLineParser Parser;
  // Lets "-latitude" act as "--latitude", which matches the single-dash form Written looks for.
  Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  Parser.addOption(QCommandLineOption(QStringList{"h", "help"}));
  Parser.addOption(QCommandLineOption("version"));
  Parser.addOption(QCommandLineOption("lockstep"));
  for (const char* Name : ValuedOptions) Parser.addOption(QCommandLineOption(Name, QString(), "value"));

  // QCommandLineParser takes the first entry as the program name, so one is put in front of the
  // arguments.
  QStringList Line{"precessa-bobsim"};
  for (const std::string& A : Args) Line << QString::fromStdString(A);
  if (!Parser.parse(Line)) {
    if (const QStringList Unknown = Parser.unknownOptionNames(); !Unknown.isEmpty()) {
      Error = "unknown option \"" + Written(Args, Unknown.front().toStdString()) + "\"";
    } else {
      // The only other complaint: an option at the end without its value.
      for (const char* Name : ValuedOptions) {
        // An option left without its value is found by comparing the last argument with each
        // valued option; an "=" in it means a value was given.
        if (!Args.empty() && Written(Args, Name) == Args.back() && Args.back().find('=') == std::string::npos)
          Error = "--" + std::string(Name) + " needs a value";
      }
      if (Error.empty()) Error = Parser.errorText().toStdString();
    }
    return false;
  }
  // Positional words are rejected as unknown options, since the program takes none.
  if (const QStringList Extra = Parser.positionalArguments(); !Extra.isEmpty()) {
    Error = "unknown option \"" + Extra.front().toStdString() + "\"";
    return false;
  }

  // A twin first: every other option given overrides its values.
  int TickGiven = 0;
  if (Parser.isSet("twin")) {
    TTwin Twin;
    // With --twin repeated, the last file is used.
    const std::string Path = Parser.values("twin").last().toStdString();
    if (!ReadTwinFile(Path, Twin, Error)) return false;
    TBobControllerOptions& C = Out.Options.Controller;
    // At this point C holds only the defaults, so the state path, noise, seed and step ticks stay
    // at their defaults instead of coming from the twin.
    const TBobControllerOptions Kept = C;
    C = TwinControllerOptions(Twin);
    C.StateFilePath = Kept.StateFilePath;
    C.SensorNoiseCounts = Kept.SensorNoiseCounts;
    C.Seed = Kept.Seed;
    C.StepTicks = Kept.StepTicks;
    Out.Note = Twin.Note;
    // Pendulum refers into C, so this checks the twin's period.
    if (ShortestTickForPeriod(Pendulum.PeriodSeconds) == 0) {
      Error = Path + ": period_s " + std::to_string(Pendulum.PeriodSeconds) + " is too long for any tick";
      return false;
    }
    // The twin's tick is kept as if given when it holds the twin's period; otherwise 0 lets
    // ChooseTick pick the shortest one.
    TickGiven = TickHoldsPeriod(C.TickMicroseconds, Pendulum.PeriodSeconds) ? C.TickMicroseconds : 0;
  }

  // In the order given, so that the first bad one is named and the last of a repeated one wins.
  std::map<std::string, int> Seen;
  for (const QString& Option : Parser.optionNames()) {
    std::string Bare = Option.toStdString();
    if (Bare == "h" || Bare == "help") {
      Out.ShowHelp = true;
      continue;
    }
    if (Bare == "version") {
      Out.ShowVersion = true;
      continue;
    }
    if (Bare == "lockstep") {
      Out.Options.Lockstep = true;
      continue;
    }
    const std::string Name = "--" + Bare;
    // Already applied before this loop.
    if (Name == "--twin") continue;
    const std::string Value = Parser.values(Option).at(Seen[Bare]++).toStdString();
    // Both bounds are inclusive. The message prints the bounds cut to whole numbers.
    auto RealIn = [&](double Low, double High, double& Target) {
      const std::optional<double> V = Real(Value);
      if (!V || *V < Low || *V > High) {
        Error = Name + " needs a number from " + std::to_string(static_cast<long long>(Low)) + " to " +
                std::to_string(static_cast<long long>(High)) + ", not \"" + Value + "\"";
        return false;
      }
      Target = *V;
      return true;
    };
    bool Ok = true;
    if (Name == "--listen") {
      Ok = ParseListen(Value, Out, Error);
    } else if (Name == "--latitude") {
      Ok = RealIn(-90, 90, Pendulum.LatitudeDeg);
    } else if (Name == "--amplitude") {
      Ok = RealIn(0, 1000, Pendulum.AmplitudeMm);
    } else if (Name == "--ellipse") {
      Ok = RealIn(-1000, 1000, Pendulum.EllipseMm);
    } else if (Name == "--azimuth") {
      Ok = RealIn(-360, 360, Pendulum.AzimuthDeg);
    } else if (Name == "--period") {
      const std::optional<double> V = Real(Value);
      // The bounds are inclusive.
      Ok = V && *V >= ShortestPendulumPeriodS && *V <= LongestPendulumPeriodS;
      if (Ok) Pendulum.PeriodSeconds = *V;
      if (!Ok) Error = "--period needs seconds from 2.5 to 16, not \"" + Value + "\"";
    } else if (Name == "--tick-length") {
      const std::optional<int> V = Whole<int>(Value);
      // Only the tick lengths ControllerTickOffered accepts; "150" is rejected.
      Ok = V && ControllerTickOffered(*V);
      if (Ok) TickGiven = *V;
      if (!Ok)
        Error = "--tick-length needs " + std::string(ControllerTicksText) + " microseconds, not \"" + Value + "\"";
    } else if (Name == "--damping-time") {
      Ok = RealIn(0, 1e9, Pendulum.DampingTimeSeconds);
    } else if (Name == "--anisotropy") {
      Ok = RealIn(0, 100000, Pendulum.AnisotropyPpm);
    } else if (Name == "--anisotropy-azimuth") {
      Ok = RealIn(-360, 360, Pendulum.AnisotropyAzimuthDeg);
    } else if (Name == "--ring-time") {
      Ok = RealIn(0, 1e9, Pendulum.RingTimeSeconds);
    } else if (Name == "--expansion") {
      Ok = RealIn(-1000, 1000, Pendulum.ExpansionPpmPerK);
    } else if (Name == "--sensor-noise") {
      Ok = RealIn(0, 1000, Out.Options.Controller.SensorNoiseCounts);
    } else if (Name == "--fault") {
      const std::optional<TFaultPlan> Plan = ParseFaultPlan(Value, Error);
      Ok = Plan.has_value();
      if (Plan) Out.Options.Faults = *Plan;
    } else if (Name == "--seed") {
      const std::optional<uint64_t> Seed = Whole<uint64_t>(Value);
      Ok = Seed.has_value();
      // One seed drives both the fault choices and the controller.
      if (Seed) Out.Options.Seed = Out.Options.Controller.Seed = *Seed;
      if (!Ok) Error = "--seed needs a whole number, not \"" + Value + "\"";
    } else if (Name == "--state-file") {
      Out.Options.Controller.StateFilePath = Value;
      // Cleared before the check, so an empty path is an error and never falls back to the default
      // folder.
      Out.DefaultStateFile = false;
      Ok = !Value.empty();
      if (!Ok) Error = "--state-file needs a path";
    }
    if (!Ok) return false;
  }
  // Checked after all options, so --ellipse and --amplitude may come in either order, and a twin's
  // values are checked too.
  if (std::abs(Pendulum.EllipseMm) > Pendulum.AmplitudeMm) {
    Error = "--ellipse must not be larger than --amplitude";
    return false;
  }
  // The tick is chosen last, once the period is final.
  return ChooseTick(Pendulum.PeriodSeconds, TickGiven, Out.Options.Controller.TickMicroseconds, Error);
}
