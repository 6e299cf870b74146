#pragma once
// The console's command line, read by QCommandLineParser like the other Qt programs on the
// desk. Without options it does exactly what it always does: logs beside the executable and the
// controller at its default address. Each option is one row of a table in console_options.cpp:
// its names, its value, its --help lines and its check; a new option is a new row (and a field
// here).

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "link/u_messages.h"

struct TConsoleOptions {
  // A numeric address or a host name, looked up once at start.
  std::string ControllerHost = DefaultArduinoIP;
  std::string ControllerPort = ArduinoPort;
  std::string DataDir;             // the folder that holds "LogFiles"; "" is the executable's
  bool Talk = false;               // tick "Talk" once the window is shown
  double QuitAfterSeconds = -1.0;  // close the window after that long (simulated seconds); < 0 never
  // The pendulum's latitude for this run (degrees, north positive), over the one in "Site.txt";
  // NaN when not given.
  double LatitudeDeg = std::numeric_limits<double>::quiet_NaN();
  // The bob controller simulator inside the console, on a free loopback port.
  bool Simulate = false;
  // The controller named by --controller is a simulator (precessa-bobsim): a data folder without
  // Parameters.txt starts from the demo set made for its pendulum (of --sim-period), as beside the
  // console's own simulator, and without --data-dir the console keeps the simulator's folder.
  bool DemoParameters = false;
  double SimLatitudeDeg = 52.0;
  double SimPeriodS = 4.0;              // small-swing period, 2.5 to 16 s
  double SimDampingTimeS = 3.0 * 3600;  // 1/e time of the free amplitude; 0: none
  double SimAmplitudeMm = 230.0;
  double SimEllipseMm = 0.0;
  double SimAzimuthDeg = 0.0;  // the starting swing's direction, counter-clockwise from East
  // The simulated pendulum's flaws, each off at 0: a support stiffer along one azimuth (ppm of
  // frequency, degrees counter-clockwise from East), a Charron ring's 1/e time for the ellipse,
  // and the wire's expansion with the temperature.
  double SimAnisotropyPpm = 0.0;
  double SimAnisotropyAzimuthDeg = 0.0;
  double SimRingTimeSeconds = 0.0;
  double SimExpansionPpmPerK = 0.0;
  // The rms of the Gaussian noise on each simulated position sensor, in counts, as real sensors
  // have; 0 reads the bob's position exactly.
  double SimSensorNoiseCounts = 0.7;
  // A pendulum's twin (twin.json, as precessa-report fits it) the simulator starts as; each
  // --sim-* option given (named in SimGiven, e.g. "sim-ring-time") overrides the twin's value.
  std::string TwinFile;
  std::vector<std::string> SimGiven;
  // The bob controller's timer tick in microseconds (100, 200 or 400): every tick count the
  // console turns into seconds. Not given beside the simulator: the shortest that holds the
  // simulated period.
  int TickMicroseconds = 100;
  bool TickLengthGiven = false;
  // Simulated time N times faster than real time; 0 as fast as the exchanges allow ("max");
  // < 0 real time on the wall clock.
  double Speed = -1.0;
  // The read-only HTTP face (metrics, status, live page) on ServeHost:ServePort; off while
  // ServePort is empty. Port "0" takes a free one.
  std::string ServeHost;
  std::string ServePort;
  // The exporter web configuration file (TLS and users) of the HTTP face; "" serves plain HTTP.
  std::string ServeConfigFile;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// The options, or an error message for the operator.
struct TParsedOptions {
  TConsoleOptions Options;
  std::string Error;
};

TParsedOptions ParseConsoleOptions(const std::vector<std::string>& Arguments);

// The text of --help.
std::string ConsoleUsage(const std::string& Program);

// Only a complete numeric IPv4 or IPv6 address: shorthand forms such as "192.168.1" would
// quietly mean another host than the one shown in the address field.
bool NumericAddress(const std::string& Host);
// A host name to be looked up (labels of letters, digits and inner hyphens, not all digits).
bool HostName(const std::string& Host);
