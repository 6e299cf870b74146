#pragma once
// Site.txt beside the logs tells where the pendulum hangs. Its latitude line reads
// "Latitude: 52.52" (also "latitude = 52.52", "Latitude 52.52 N", "52.52 S"): degrees, north
// positive or with N/S. Blank lines and lines from "#" on are ignored, and so are other keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TSiteLatitude {
  std::optional<double> LatitudeDeg;
  std::string File;   // the Site.txt it came from
  std::string Error;  // a Site.txt was found but says no usable latitude
};

// The latitude of a Site.txt's text; nullopt when it holds none.
std::optional<double> ParseSiteLatitude(std::string_view Text);

// The first Site.txt found beside the logs: in each folder of Paths, then in the folder of each
// of the data logs.
TSiteLatitude FindSiteLatitude(const std::vector<std::string>& Paths, const std::vector<std::string>& Logs);
