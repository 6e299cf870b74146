#pragma once
// One scratch folder for a harness's whole run, emptied between inputs. It lies in memory
// (/dev/shm) where there is such a place, so the parameter file's flush to disk costs nothing.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

class TFuzzDir {
 public:
  TFuzzDir() {
    std::error_code Ec;
    const std::filesystem::path Base = std::filesystem::is_directory("/dev/shm", Ec) && ::access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string Pattern = (Base / "precessa-fuzz-XXXXXX").string();
    if (!::mkdtemp(Pattern.data())) std::abort();
    FPath = Pattern;
  }
  ~TFuzzDir() {
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  // The folder, ending in "/", emptied but for the files named Keep inside it (relative paths).
  std::string Fresh(std::initializer_list<std::string_view> Keep = {}) const {
    std::error_code Ec;
    for (const auto& E : std::filesystem::recursive_directory_iterator(FPath, Ec)) {
      if (!E.is_regular_file(Ec)) continue;
      const std::string Relative = std::filesystem::relative(E.path(), FPath, Ec).string();
      if (std::find(Keep.begin(), Keep.end(), Relative) == Keep.end()) std::filesystem::remove(E.path(), Ec);
    }
    return FPath.string() + "/";
  }

 private:
  std::filesystem::path FPath;
};
