/*
 * Reads a latitude from a site file's text and finds that file beside the logs. ParseSiteLatitude
 * cuts each line at '#' and returns the value of the first line keyed by latitude, or of the first
 * line that is a bare number. ParseDegrees accepts a number with an optional N/S suffix and degree
 * sign, and rejects anything beyond ±90. FindSiteLatitude tries Site.txt in each given folder,
 * then in each log's folder, and reads only the first one that exists.
 */
#include "report/site_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string_view Trim(std::string_view S) {
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.front()))) S.remove_prefix(1);
  while (!S.empty() && std::isspace(static_cast<unsigned char>(S.back()))) S.remove_suffix(1);
  return S;
}

bool StartsWithNoCase(std::string_view S, std::string_view Prefix) {
  if (S.size() < Prefix.size()) return false;
  for (size_t K = 0; K < Prefix.size(); ++K)
    if (std::tolower(static_cast<unsigned char>(S[K])) != Prefix[K]) return false;
  return true;
}

// "52.52", "52.52 N", "52.52 S", "-33.9"
std::optional<double> ParseDegrees(std::string_view S) {
  S = Trim(S);
  double Sign = 1;
  // A trailing S flips the sign, so "33.9 S" gives -33.9; a trailing N leaves the sign as written.
  if (!S.empty() && (S.back() == 'N' || S.back() == 'n' || S.back() == 'S' || S.back() == 's')) {
    if (S.back() == 'S' || S.back() == 's') Sign = -1;
    S.remove_suffix(1);
    S = Trim(S);
  }
  // A degree sign, in UTF-8 or in Latin-1.
  if (S.size() >= 2 && S.substr(S.size() - 2) == "\xc2\xb0") {
    S.remove_suffix(2);
  } else if (!S.empty() && S.back() == '\xb0') {
    S.remove_suffix(1);
  }
  double Value = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value);
  // The whole remaining text must be the number: "52.5x" fails, and so does an empty string.
  if (S.empty() || Error != std::errc() || End != S.data() + S.size()) return std::nullopt;
  Value *= Sign;
  if (!std::isfinite(Value) || std::fabs(Value) > 90) return std::nullopt;
  return Value;
}

}  // namespace

std::optional<double> ParseSiteLatitude(std::string_view Text) {
  std::istringstream In{std::string(Text)};
  std::string Raw;
  while (std::getline(In, Raw)) {
    std::string_view Line = Raw;
    Line = Trim(Line.substr(0, Line.find('#')));
    if (Line.empty()) continue;
    // Any line beginning with these eight letters, in any case, is the key line. Its value settles
    // the result even when it fails to parse, so no later bare number is tried.
    if (StartsWithNoCase(Line, "latitude")) {
      Line.remove_prefix(8);
      Line = Trim(Line);
      if (!Line.empty() && (Line.front() == ':' || Line.front() == '=')) Line.remove_prefix(1);
      return ParseDegrees(Line);
    }
    // A file of one bare number.
    if (const std::optional<double> Bare = ParseDegrees(Line)) return Bare;
  }
  return std::nullopt;
}

TSiteLatitude FindSiteLatitude(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs) {
  std::vector<fs::path> Folders;
  std::error_code Ec;
  for (const std::string& P : Paths)
    if (fs::is_directory(P, Ec)) Folders.emplace_back(P);
  // A log given by a bare file name has an empty parent path, which is read as the current folder
  // below.
  for (const std::string& L : Logs) Folders.push_back(fs::path(L).parent_path());
  TSiteLatitude Site;
  std::vector<fs::path> Tried;
  for (const fs::path& Folder : Folders) {
    const fs::path File = (Folder.empty() ? fs::path(".") : Folder) / "Site.txt";
    // A Site.txt reached through several logs, or both as a folder and a log's folder, is tried
    // once.
    if (std::find(Tried.begin(), Tried.end(), File) != Tried.end()) continue;
    Tried.push_back(File);
    if (!fs::is_regular_file(File, Ec)) continue;
    std::ifstream In(File, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    Site.File = File.string();
    Site.LatitudeDeg = ParseSiteLatitude(Text.str());
    if (!Site.LatitudeDeg) Site.Error = Site.File + " holds no latitude (a line \"Latitude: 52.5\" is wanted)";
    // The first existing file ends the search even when it holds no latitude; Error then names
    // that file.
    return Site;
  }
  return Site;
}
