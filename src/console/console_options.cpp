#include "console/console_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cmath>

namespace {

bool ValidPort(const std::string& Port) {
  int Value = 0;
  const auto [Ptr, Ec] = std::from_chars(Port.data(), Port.data() + Port.size(), Value);
  return Ec == std::errc() && Ptr == Port.data() + Port.size() && Value >= 1 && Value <= 65535;
}

// HOST, HOST:PORT, or [IPv6]:PORT; the port is checked by the caller.
bool SplitHostPort(const std::string& Text, std::string& Host, std::string& Port) {
  if (Text.empty()) return false;
  if (Text.front() == '[') {
    const size_t Close = Text.find(']');
    if (Close == std::string::npos) return false;
    Host = Text.substr(1, Close - 1);
    if (Close + 1 == Text.size()) return !Host.empty();
    if (Text[Close + 1] != ':') return false;
    Port = Text.substr(Close + 2);
    return !Host.empty();
  }
  const size_t Colon = Text.find(':');
  if (Colon == std::string::npos || Text.find(':', Colon + 1) != std::string::npos) {
    Host = Text;  // a bare IPv6 address has several colons and no port
    return true;
  }
  Host = Text.substr(0, Colon);
  Port = Text.substr(Colon + 1);
  return !Host.empty();
}

bool ParseNumber(const std::string& Text, double& Value) {
  const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Ec == std::errc() && Ptr == Text.data() + Text.size() && std::isfinite(Value);
}

// Only a complete numeric IPv4 or IPv6 address: shorthand forms such as "192.168.1" would
// quietly mean another host than the one shown in the address field.
bool NumericAddress(const std::string& Host) {
  unsigned char Buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, Host.c_str(), Buffer) == 1 || inet_pton(AF_INET6, Host.c_str(), Buffer) == 1;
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
  return Port == "0" || ValidPort(Port);
}

}  // namespace

TParsedOptions ParseConsoleOptions(const std::vector<std::string>& Arguments) {
  TParsedOptions Result;
  TConsoleOptions& O = Result.Options;
  bool ControllerGiven = false;
  std::string SimSetting;
  for (size_t K = 0; K < Arguments.size(); ++K) {
    const std::string& A = Arguments[K];
    auto Value = [&](std::string& Into) {
      if (K + 1 >= Arguments.size()) {
        Result.Error = A + " needs a value";
        return false;
      }
      Into = Arguments[++K];
      return true;
    };
    std::string V;
    if (A == "--help" || A == "-h") {
      O.ShowHelp = true;
    } else if (A == "--version") {
      O.ShowVersion = true;
    } else if (A == "--talk") {
      O.Talk = true;
    } else if (A == "--controller") {
      if (!Value(V)) return Result;
      std::string Host, Port = O.ControllerPort;
      if (!SplitHostPort(V, Host, Port) || !NumericAddress(Host) || !ValidPort(Port)) {
        Result.Error = "--controller wants a numeric ADDRESS or ADDRESS:PORT, not \"" + V + "\"";
        return Result;
      }
      O.ControllerHost = Host;
      O.ControllerPort = Port;
      ControllerGiven = true;
    } else if (A == "--data-dir") {
      if (!Value(V)) return Result;
      if (V.empty()) {
        Result.Error = "--data-dir wants a folder";
        return Result;
      }
      O.DataDir = V;
    } else if (A == "--quit-after") {
      if (!Value(V)) return Result;
      double Seconds = 0;
      if (!ParseNumber(V, Seconds) || Seconds < 0) {
        Result.Error = "--quit-after wants a number of seconds, not \"" + V + "\"";
        return Result;
      }
      O.QuitAfterSeconds = Seconds;
    } else if (A == "--latitude") {
      if (!Value(V)) return Result;
      double Latitude = 0;
      if (!ParseNumber(V, Latitude) || std::fabs(Latitude) > 90) {
        Result.Error = "--latitude wants degrees in -90..90 (north positive), not \"" + V + "\"";
        return Result;
      }
      O.LatitudeDeg = Latitude;
    } else if (A == "--serve") {
      if (!Value(V)) return Result;
      if (!ParseServeAddress(V, O.ServeHost, O.ServePort)) {
        Result.Error = "--serve wants PORT or a numeric ADDRESS:PORT, not \"" + V + "\"";
        return Result;
      }
    } else if (A == "--simulate") {
      O.Simulate = true;
    } else if (A == "--sim-latitude" || A == "--sim-amplitude" || A == "--sim-ellipse") {
      if (!Value(V)) return Result;
      double Number = 0;
      const bool Latitude = A == "--sim-latitude", Amplitude = A == "--sim-amplitude";
      if (!ParseNumber(V, Number) || (Latitude && std::fabs(Number) > 90) ||
          (Amplitude && (Number <= 0 || Number > 2000)) || (!Latitude && !Amplitude && std::fabs(Number) > 2000)) {
        Result.Error = A + " does not take \"" + V + "\"";
        return Result;
      }
      (Latitude ? O.SimLatitudeDeg : Amplitude ? O.SimAmplitudeMm : O.SimEllipseMm) = Number;
      SimSetting = A;
    } else if (A == "--speed") {
      if (!Value(V)) return Result;
      double Factor = 0;
      if (V == "max") {
        O.Speed = 0;
      } else if (ParseNumber(V, Factor) && Factor > 0 && Factor <= 1e6) {
        O.Speed = Factor;
      } else {
        Result.Error = "--speed wants a factor above 0 or \"max\", not \"" + V + "\"";
        return Result;
      }
    } else {
      Result.Error = "unknown option \"" + A + "\"";
      return Result;
    }
  }
  if (O.Simulate && ControllerGiven) Result.Error = "--simulate and --controller exclude each other";
  // Faster than real time only against a simulator: the built-in one, or one named by address.
  if (O.Speed >= 0 && !O.Simulate && !ControllerGiven) Result.Error = "--speed needs --simulate or --controller";
  if (!O.Simulate && !SimSetting.empty()) Result.Error = SimSetting + " needs --simulate";
  return Result;
}

std::string ConsoleUsage(const std::string& Program) {
  return "Usage: " + Program +
         " [options]\n"
         "The operator console of a Foucault pendulum.\n"
         "\n"
         "  --controller HOST[:PORT]  the bob controller's address (default " +
         std::string(DefaultArduinoIP) + ":" + ArduinoPort +
         ")\n"
         "  --data-dir DIR            the folder that holds LogFiles (default: the program's folder,\n"
         "                            or ~/.local/share/precessa where that is not writable)\n"
         "  --talk                    tick \"Talk\" once the window is shown\n"
         "  --quit-after SECONDS      close the window after that long (simulated seconds)\n"
         "  --latitude DEG            the pendulum's latitude, north positive (default: Site.txt)\n"
         "  --simulate                talk to a simulated bob controller inside the console\n"
         "  --sim-latitude DEG        the simulated pendulum's latitude (default 52)\n"
         "  --sim-amplitude MM        its starting amplitude (default 230)\n"
         "  --sim-ellipse MM          its signed minor semi-axis, + counter-clockwise (default 0)\n"
         "  --speed N|max             run the timers and clock N times faster than real time,\n"
         "                            or as fast as the exchanges allow\n"
         "  --serve [ADDRESS:]PORT    answer read-only HTTP (metrics, status, live page) on that\n"
         "                            port of 127.0.0.1, or of the address named; 0 picks a port\n"
         "  --help                    show this text\n"
         "  --version                 show the version\n";
}
