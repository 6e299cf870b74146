/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp, throwing if that
 * fails, and deletes it with all its contents when the object dies; ReadFile and ReadLines read
 * back whole files or their lines.
 */
#pragma once
// A fresh directory under /tmp for one test, removed with everything in it afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TTempDir {
 public:
  TTempDir() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "precessa-test-XXXXXX").string();
    if (!::mkdtemp(Pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = Pattern;
  }
  ~TTempDir() {
    std::error_code Ec;
    // Owner rights come back first so remove_all can clear a folder a test locked; errors go into
    // Ec so the destructor never throws.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, Ec);
    std::filesystem::remove_all(FPath, Ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  std::string Str() const { return FPath.string() + "/"; }

 private:
  std::filesystem::path FPath;
};

inline std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& Path) {
  std::vector<std::string> Lines;
  std::ifstream In(Path, std::ios::binary);
  std::string Line;
  while (std::getline(In, Line)) Lines.push_back(Line);
  return Lines;
}
