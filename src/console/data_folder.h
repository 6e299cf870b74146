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
TDataFolder ChooseDataFolder(const std::string& Given, const std::string& ExeDir, const std::string& UserDataHome);

// Why the executable's folder cannot hold the logs: "" when it can. Such a folder is either not
// writable (nor its "LogFiles") or an installed program's folder, a "bin" with "share/precessa"
// beside it, where even an administrator's run must not leave logs.
std::string ExeDirUnfit(const std::string& ExeDir);
