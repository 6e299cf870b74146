/*
 * Finds the site file beside the logs, reading each candidate through ReadSiteFile. The first
 * folder whose file is present decides the result: its latitude when the reading is valid,
 * otherwise its problem as Error.
 */
#include "report/site_lookup.h"

#include <algorithm>
#include <filesystem>

#include "analysis/site_file.h"

namespace fs = std::filesystem;

TSiteLatitude FindSiteLatitude(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs) {
  std::vector<fs::path> Folders;
  std::error_code Ec;
  for (const std::string& P : Paths)
    if (fs::is_directory(P, Ec)) Folders.emplace_back(P);
  for (const std::string& L : Logs) Folders.push_back(fs::path(L).parent_path());
  TSiteLatitude Site;
  std::vector<fs::path> Tried;
  for (const fs::path& Folder : Folders) {
    const fs::path File = (Folder.empty() ? fs::path(".") : Folder) / SiteFileName;
    if (std::find(Tried.begin(), Tried.end(), File) != Tried.end()) continue;
    Tried.push_back(File);
    const TSiteReading Reading = ReadSiteFile(File.string());
    // A missing file moves on to the next folder, but a present and invalid one still ends the
    // search.
    if (!Reading.Present) continue;
    Site.File = File.string();
    if (Reading.Valid)
      Site.LatitudeDeg = Reading.LatitudeDeg;
    else
      Site.Error = Site.File + " " + Reading.Problem + ": the latitude is unknown";
    return Site;
  }
  return Site;
}
