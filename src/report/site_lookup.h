#pragma once
// The site file (Site.txt, "Latitude_deg=<degrees>", as the console keeps it) found beside the
// logs a report reads.

#include <optional>
#include <string>
#include <vector>

struct TSiteLatitude {
  std::optional<double> LatitudeDeg;
  std::string File;   // the Site.txt it came from
  std::string Error;  // a Site.txt was found but gives no usable latitude
};

// The first Site.txt found beside the logs: in each folder of Paths, then in the folder of each
// of the data logs.
TSiteLatitude FindSiteLatitude(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs);
