#pragma once
// The pendulum's site: its latitude, kept in "Site.txt" in the log directory as one line
// "Latitude_deg=<value>" (degrees, north positive). The file is replaced whole, by a temporary
// file and a rename, so a crash never leaves half of it.

#include <string>
#include <string_view>

inline constexpr const char* SiteFileName = "Site.txt";

// A latitude as the operator or the file writes it: a plain decimal number with "." whatever
// the locale, blanks around it allowed, in -90..90. False for anything else.
bool ParseLatitude(std::string_view Text, double& LatitudeDeg);

// The file's text for a latitude: "Latitude_deg=52.5" and a line end, in the shortest form that
// reads back to the same number.
std::string FormatSiteFile(double LatitudeDeg);

struct TSiteReading {
  bool Present = false;  // the file exists
  bool Valid = false;    // and holds a usable latitude
  double LatitudeDeg = 0;
  std::string Problem;  // why a present file is not valid, for the operator
};

// Reads the site file. A missing file is not a problem; an unreadable one or one without a
// usable latitude line says why.
TSiteReading ReadSiteFile(const std::string& FileName);

// Writes the site file whole; raises EInOutError when it cannot.
void WriteSiteFile(const std::string& FileName, double LatitudeDeg);
