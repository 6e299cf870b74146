#pragma once
// The command line of precessa-bobsim.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/bob_simulator.h"

inline constexpr const char* DefaultListenHost = "127.0.0.1";
inline constexpr uint16_t DefaultListenPort = 8888;
inline constexpr const char* DefaultStateFile = "precessa-bobsim.eeprom";
// Real position sensors are this noisy (rms counts); the simulator's library reads exactly.
inline constexpr double DefaultSensorNoiseCounts = 0.7;

struct TBobSimArguments {
  TBobSimulatorOptions Options;
  std::string Host = DefaultListenHost;
  uint16_t Port = DefaultListenPort;
  std::string Note;  // the twin's first line, when started as a twin
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Reads the arguments (without the program name). False with the reason in Error. A host given
// with --listen other than the default allows a non-loopback address.
bool ParseBobSimArguments(const std::vector<std::string>& Args, TBobSimArguments& Out, std::string& Error);

std::string BobSimUsage();
