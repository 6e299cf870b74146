#pragma once
// The command line of precessa-bobsim.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/bob_simulator.h"

inline constexpr const char* DefaultListenHost = "127.0.0.1";
inline constexpr uint16_t DefaultListenPort = 8888;
// The controller's EEPROM file without --state-file: StateFileName in the folder StateFolderName
// of the user's state folder, never the folder the program is started in.
inline constexpr const char* StateFolderName = "precessa-bobsim";
inline constexpr const char* StateFileName = "precessa-bobsim.eeprom";
// Real position sensors are this noisy (rms counts); the simulator's library reads exactly.
inline constexpr double DefaultSensorNoiseCounts = 0.7;

struct TBobSimArguments {
  TBobSimulatorOptions Options;
  std::string Host = DefaultListenHost;
  uint16_t Port = DefaultListenPort;
  std::string Note;  // the twin's first line, when started as a twin
  // The EEPROM file is the default one in the user's state folder (not --state-file's): its
  // folder is made at start. Its path is "" when the user has no state folder.
  bool DefaultStateFile = false;
  bool ShowHelp = false;
  bool ShowVersion = false;
};

// Reads the arguments (without the program name). False with the reason in Error. A host given
// with --listen other than the default allows a non-loopback address.
bool ParseBobSimArguments(const std::vector<std::string>& Args, TBobSimArguments& Out, std::string& Error);

std::string BobSimUsage();

// The default EEPROM file for the environment's XDG_STATE_HOME and HOME (either null or empty
// when not set): $XDG_STATE_HOME/precessa-bobsim/precessa-bobsim.eeprom, where XDG_STATE_HOME is
// an absolute path, else $HOME/.local/state/precessa-bobsim/precessa-bobsim.eeprom; "" when
// neither is known.
std::string DefaultStateFilePath(const char* XdgStateHome, const char* Home);

// Makes the default EEPROM file's folder, as needed, before the simulator starts. When it cannot
// be made (or the user has no state folder) the EEPROM is kept in memory for the run: its path is
// cleared and the line returned says so, for stderr; "" otherwise. Does nothing for a --state-file.
std::string PrepareStateFile(TBobSimArguments& Arguments);
