/*
 * Decides which folder holds the console's LogFiles and keeps a second console off that folder.
 * ChooseDataFolder returns --data-dir unchanged when it is given. Otherwise it asks ExeDirUnfit
 * whether the executable's folder will do, and if not it falls back to a folder under the user's
 * data home, creating the chosen folder and returning one memo line. MakeGivenDataFolder checks
 * and makes a --data-dir, and SimulatedFolderSuffix gives a simulator run with a non-default
 * period or tick its own folder name. TDataFolderLock::Take holds an exclusive flock on a lock
 * file in LogFiles for as long as the object keeps the descriptor, and it writes the process
 * number there for a refused console's message.
 */
#include "console/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "model/controller_tick.h"

namespace fs = std::filesystem;

namespace {

// True only for an existing directory that the process may both write and enter. A status error
// reads as "not a directory", so a missing path counts as unwritable.
bool WritableFolder(const fs::path& Dir) {
  std::error_code Ec;
  return fs::is_directory(Dir, Ec) && ::access(Dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string ExeDirUnfit(const std::string& ExeDir) {
  const fs::path Dir = fs::path(ExeDir).lexically_normal();
  // A trailing separator leaves an empty filename after normalising ("/opt/x/bin/" has filename
  // ""), so the parent is taken to reach "bin".
  const fs::path Bin = Dir.has_filename() ? Dir : Dir.parent_path();
  std::error_code Ec;
  if (Bin.filename() == "bin" && fs::is_directory(Bin.parent_path() / "share" / "precessa", Ec))
    return "the program is installed in " + Bin.string();
  const fs::path LogFiles = Dir / "LogFiles";
  // When LogFiles already exists, only it must be writable, because the writes go there; otherwise
  // Dir must be writable so that LogFiles can be made. A read-only LogFiles makes the folder unfit
  // even when Dir itself is writable.
  if (fs::exists(LogFiles, Ec) ? !WritableFolder(LogFiles) : !WritableFolder(Dir))
    return "the program's folder " + Bin.string() + " is not writable";
  return "";
}

TDataFolder ChooseDataFolder(const std::string& Given, const std::string& ExeDir, const std::string& UserDataHome,
                             bool Simulated, const std::string& SimulatedSuffix) {
  // --data-dir is returned as given, with no memo and no checks here.
  if (!Given.empty()) return {Given, ""};
  const std::string Reason = ExeDirUnfit(ExeDir);
  // Creates the folder together with its parents. On failure it still returns the folder, but the
  // memo carries the error in place of Memo, so the caller always gets a path.
  const auto Made = [](const fs::path& Dir, const std::string& Memo) -> TDataFolder {
    std::error_code Ec;
    fs::create_directories(Dir, Ec);
    if (Ec) return {Dir.string(), "Can't make the data folder " + Dir.string() + ": " + Ec.message()};
    return {Dir.string(), Memo};
  };
  if (Reason.empty()) {
    // A fit executable folder is used as it is for a real pendulum. A simulated one goes into a
    // subfolder such as "Simulator-16s-200us" for that suffix.
    if (!Simulated) return {ExeDir, ""};
    const fs::path Dir = fs::path(ExeDir) / ("Simulator" + SimulatedSuffix);
    return Made(Dir, "Simulated pendulum: logs in " + (Dir / "LogFiles").string());
  }
  // Without a user data home, the unfit executable folder is still returned, with a memo asking
  // for --data-dir.
  if (UserDataHome.empty()) return {ExeDir, "No user data folder known and " + Reason + ": give --data-dir"};
  // The memo ends with ExeDirUnfit's reason, so the operator learns why the logs moved.
  const fs::path Dir = fs::path(UserDataHome) / (Simulated ? "precessa-simulator" + SimulatedSuffix : "precessa");
  return Made(Dir,
              (Simulated ? "Simulated pendulum: logs in " : "Logs in ") + (Dir / "LogFiles").string() + ": " + Reason);
}

std::string MakeGivenDataFolder(const std::string& Dir) {
  fs::path Path = fs::path(Dir).lexically_normal();
  // Drops a trailing separator so that "logs/" is judged as "logs", and its parent comes from the
  // real last component. The root path is left as it is.
  if (!Path.has_filename() && Path.has_parent_path() && Path != Path.root_path()) Path = Path.parent_path();
  std::error_code Ec;
  const fs::file_status Status = fs::status(Path, Ec);
  // With an error_code, a missing path yields a not-found status instead of throwing, and falls
  // through to be made.
  if (fs::is_directory(Status)) return "";
  if (fs::exists(Status)) return "--data-dir " + Dir + " is not a folder";
  // A bare name such as "logs" has an empty parent, which stands for the working directory.
  const fs::path Parent = Path.parent_path().empty() ? fs::path(".") : Path.parent_path();
  if (!fs::is_directory(Parent, Ec)) {
    const bool There = fs::exists(Parent, Ec);
    return "--data-dir " + Dir + ": the folder " + Parent.string() + (There ? " is not a folder" : " does not exist") +
           " (--data-dir makes only the last folder of its path)";
  }
  // create_directory returns false with no error when the folder appeared meanwhile, and that
  // counts as success.
  if (!fs::create_directory(Path, Ec) && Ec) return "--data-dir " + Dir + ": can't make it: " + Ec.message();
  return "";
}

std::string SimulatedFolderSuffix(double PeriodS, int TickMicroseconds) {
  // Only these exact values share the plain Simulator folder. 16 s at 200 us gives "-16s-200us";
  // %g drops trailing zeros, so 4.5 s prints as "4.5s".
  if (PeriodS == DefaultPendulumPeriodS && TickMicroseconds == DefaultTickMicroseconds) return "";
  char Text[64];
  std::snprintf(Text, sizeof Text, "-%gs-%dus", PeriodS, TickMicroseconds);
  return Text;
}

// Closing the descriptor releases the flock.
TDataFolderLock::~TDataFolderLock() {
  if (FFd >= 0) ::close(FFd);
}

bool TDataFolderLock::Take(const std::string& Dir, std::string& Error) {
  // Cleared first, so a successful Take leaves no earlier reason behind.
  FNotTaken.clear();
  const fs::path LogFiles = fs::path(Dir) / "LogFiles";
  const fs::path Name = LogFiles / "precessa.lock";
  // Every failure except a lock held elsewhere ends here: the reason is kept in FNotTaken and Take
  // returns true, so the console runs unlocked.
  const auto NotTaken = [&](const std::string& Why) {
    FNotTaken =
        "No lock on the data folder (" + Name.string() + ": " + Why + "): a second console on it would not be kept out";
    return true;
  };
  std::error_code Ec;
  fs::create_directories(LogFiles, Ec);  // a --data-dir may not exist yet; the start-up makes it too
  int Fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A lock file that is there but cannot be written still holds a lock.
  const int OpenErr = errno;
  // A read-only descriptor can still take a flock, so an unwritable lock file still keeps a second
  // console out.
  if (Fd < 0) Fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  // OpenErr was saved before the retry, so the message reports the first, read-write failure.
  if (Fd < 0) return NotTaken(Ec ? Ec.message() : std::strerror(OpenErr));
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
  if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    const int Err = errno;
    char Holder[32] = {};
    // Reads at most 31 bytes so Holder stays terminated; a failed read (N = -1) leaves Pid empty.
    const ssize_t N = ::pread(Fd, Holder, sizeof Holder - 1, 0);
    ::close(Fd);
    if (Err != EWOULDBLOCK) return NotTaken(std::strerror(Err));
    std::string Pid(Holder, N > 0 ? static_cast<size_t>(N) : 0);
    while (!Pid.empty() && (Pid.back() == '\n' || Pid.back() == ' ')) Pid.pop_back();
    Error = "another console" + (Pid.empty() ? std::string() : " (process " + Pid + ")") + " uses the data folder " +
            Dir + "; give a second one its own --data-dir";
    return false;
  }
  // The process number is only for a second console's message; the lock holds without it.
  const std::string Pid = std::to_string(::getpid()) + "\n";
  // Truncating first stops a shorter process number from keeping digits of a longer earlier one. A
  // failed write is ignored.
  if (::ftruncate(Fd, 0) == 0) {
    const ssize_t Written = ::pwrite(Fd, Pid.data(), Pid.size(), 0);
    (void)Written;
  }
  // A repeated Take closes the earlier descriptor only after the new lock is held.
  if (FFd >= 0) ::close(FFd);
  FFd = Fd;
  return true;
}
