#include "bench_support.h"

#include <QGuiApplication>
#include <cstdio>

void EnsureGuiApplication() {
  static int Argc = 1;
  static char Name[] = "precessa_bench";
  static char* Argv[] = {Name, nullptr};
  // Kept to the end of the program: Qt's objects in the benchmarks may outlive any one of them.
  static QGuiApplication* const App =
      QGuiApplication::instance() != nullptr ? nullptr : new QGuiApplication(Argc, Argv);
  static_cast<void>(App);
}

bool WriteTextFile(const std::filesystem::path& Path, std::string_view Text) {
  std::FILE* const F = std::fopen(Path.c_str(), "wb");
  if (!F) return false;
  const bool Written = std::fwrite(Text.data(), 1, Text.size(), F) == Text.size();
  return std::fclose(F) == 0 && Written;
}
