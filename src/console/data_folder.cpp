#include "console/data_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool WritableFolder(const fs::path& Dir) {
  std::error_code Ec;
  return fs::is_directory(Dir, Ec) && ::access(Dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::string ExeDirUnfit(const std::string& ExeDir) {
  const fs::path Dir = fs::path(ExeDir).lexically_normal();
  const fs::path Bin = Dir.has_filename() ? Dir : Dir.parent_path();
  std::error_code Ec;
  if (Bin.filename() == "bin" && fs::is_directory(Bin.parent_path() / "share" / "precessa", Ec))
    return "the program is installed in " + Bin.string();
  const fs::path LogFiles = Dir / "LogFiles";
  if (fs::exists(LogFiles, Ec) ? !WritableFolder(LogFiles) : !WritableFolder(Dir))
    return "the program's folder " + Bin.string() + " is not writable";
  return "";
}

TDataFolder ChooseDataFolder(const std::string& Given, const std::string& ExeDir, const std::string& UserDataHome) {
  if (!Given.empty()) return {Given, ""};
  const std::string Reason = ExeDirUnfit(ExeDir);
  if (Reason.empty()) return {ExeDir, ""};
  if (UserDataHome.empty()) return {ExeDir, "No user data folder known and " + Reason + ": give --data-dir"};
  const fs::path Dir = fs::path(UserDataHome) / "precessa";
  std::error_code Ec;
  fs::create_directories(Dir, Ec);
  if (Ec) return {Dir.string(), "Can't make the data folder " + Dir.string() + ": " + Ec.message()};
  return {Dir.string(), "Logs in " + (Dir / "LogFiles").string() + ": " + Reason};
}
