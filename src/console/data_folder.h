#pragma once
// The console's data folder: the folder that holds "LogFiles" (the logs, Parameters.txt and the
// screenshots). --data-dir decides when given. Otherwise it is the executable's folder, as in a
// build-folder run, unless the console cannot or should not write there: then it is the user's
// own data folder, $XDG_DATA_HOME/precessa (~/.local/share/precessa), and the memo says so.

#include <string>

struct TDataFolder {
  std::string Dir;   // the folder that holds "LogFiles"
  std::string Memo;  // one memo line for the start, "" when the folder is the expected one
};

// Given: the folder of --data-dir, "" when not given. ExeDir: the executable's folder.
// UserDataHome: $XDG_DATA_HOME, or ~/.local/share; "" when the user has none. Creates
// UserDataHome/precessa when it is chosen.
//
// A console beside its simulator (Simulated) keeps its logs and its parameter file apart from
// the pendulum's, so that a trial never mixes simulated swings into the real logs nor leaves its
// demo parameters for the real controller: ExeDir/Simulator, or UserDataHome/precessa-simulator,
// made when chosen, and one memo line names it. --data-dir still decides. A simulated pendulum
// of another period or tick than 4 s at 100 us has a folder of its own, named with the
// SimulatedSuffix, so that its parameter file is the one made for it.
TDataFolder ChooseDataFolder(const std::string& Given, const std::string& ExeDir, const std::string& UserDataHome,
                             bool Simulated = false, const std::string& SimulatedSuffix = "");
// The folder of --data-dir, made when it is missing, but only the last folder of its path: a
// missing parent is more likely a mistyped path than a wish for a new tree of folders. "" when the
// folder is there or has been made; else why not, naming the missing or unfit folder.
std::string MakeGivenDataFolder(const std::string& Dir);
// "" for a simulated pendulum of 4 s at ticks of 100 us, else "-16s-200us".
std::string SimulatedFolderSuffix(double PeriodS, int TickMicroseconds);

// Holds the data folder for one console: a second console on the same folder would write into the
// same log files and command the same controller. The hold is an advisory lock on
// "LogFiles/precessa.lock" (where the console must write anyway) and ends with the process,
// however it ends.
class TDataFolderLock {
 public:
  TDataFolderLock() = default;
  ~TDataFolderLock();
  TDataFolderLock(const TDataFolderLock&) = delete;
  TDataFolderLock& operator=(const TDataFolderLock&) = delete;

  // True when this console holds the folder now, or when the lock cannot be taken for any reason
  // but another holder: then NotTaken() says why, for the memo and stderr. False, with Error set,
  // only when another console holds it.
  bool Take(const std::string& Dir, std::string& Error);
  // Why the last Take could not take the lock although no other console holds it; "" otherwise.
  const std::string& NotTaken() const { return FNotTaken; }

 private:
  int FFd = -1;
  std::string FNotTaken;
};

// Why the executable's folder cannot hold the logs: "" when it can. Such a folder is either not
// writable (nor its "LogFiles") or an installed program's folder, a "bin" with "share/precessa"
// beside it, where even an administrator's run must not leave logs.
std::string ExeDirUnfit(const std::string& ExeDir);
