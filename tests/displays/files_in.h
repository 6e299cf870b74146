#pragma once
// The names of the files directly in a directory, sorted.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> FilesIn(const std::filesystem::path& Dir) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::directory_iterator(Dir)) {
    if (Entry.is_regular_file()) Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}
