/*
 * Reads and writes the site file's single "Latitude_deg=" line. ReadSiteFile skips blank lines and
 * judges only the first non-blank one, setting Problem when it lacks the key or its value fails
 * ParseLatitude. WriteSiteFile formats through FormatSiteFile and hands the text to
 * ReplaceFileAtomically.
 */
#include "analysis/site_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "logging/parameter_file.h"

namespace {
constexpr std::string_view LatitudeKey = "Latitude_deg=";
}

bool ParseLatitude(std::string_view Text, double& LatitudeDeg) {
  double Value = 0;
  if (ParseFileReal(Text, Value) != TRealLine::Ok || !std::isfinite(Value) || std::fabs(Value) > 90) return false;
  LatitudeDeg = Value;
  return true;
}

std::string FormatSiteFile(double LatitudeDeg) {
  char Buffer[64];
  // to_chars without a format gives the shortest text that reads back to the same double, well
  // within 64 characters.
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, LatitudeDeg);
  return std::string(LatitudeKey) + std::string(Buffer, Result.ptr) + "\n";
}

TSiteReading ReadSiteFile(const std::string& FileName) {
  TSiteReading Reading;
  std::error_code Ec;
  if (!std::filesystem::exists(FileName, Ec)) return Reading;
  Reading.Present = true;
  std::ifstream In(FileName, std::ios::binary);
  if (!In) {
    Reading.Problem = "can't be opened";
    return Reading;
  }
  std::string Line;
  int LineNumber = 0;
  // At most 1000 lines are read; a CR left by CRLF line ends is dropped before the checks, and
  // leaving the loop means no key line was found or reading failed.
  while (std::getline(In, Line) && LineNumber < 1000) {
    ++LineNumber;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!Line.starts_with(LatitudeKey)) {
      Reading.Problem = "line " + std::to_string(LineNumber) + " is not \"Latitude_deg=<degrees>\"";
      return Reading;
    }
    const std::string_view Value = std::string_view(Line).substr(LatitudeKey.size());
    if (!ParseLatitude(Value, Reading.LatitudeDeg)) {
      // The quoted value is cut to 40 characters so the message stays short.
      Reading.Problem = "has no latitude in -90..90: \"" + std::string(Value.substr(0, 40)) + "\"";
      return Reading;
    }
    Reading.Valid = true;
    return Reading;
  }
  Reading.Problem = In.bad() ? "can't be read" : "has no \"Latitude_deg=\" line";
  return Reading;
}

void WriteSiteFile(const std::string& FileName, double LatitudeDeg) {
  ReplaceFileAtomically(FileName, FormatSiteFile(LatitudeDeg));
}
