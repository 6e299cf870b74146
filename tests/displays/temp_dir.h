#pragma once
// A fresh directory under the system's temporary directory, removed with everything in it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class TTempDir {
 public:
  TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "precessa_displays_XXXXXX").string();
    if (::mkdtemp(Pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TTempDir() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }

  // Names of the files directly in Dir, sorted.
  static std::vector<std::string> Files(const std::filesystem::path& Dir) {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
      if (Entry.is_regular_file()) Names.push_back(Entry.path().filename().string());
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

 private:
  std::filesystem::path FPath;
};
