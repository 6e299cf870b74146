#pragma once
// Texts the console keeps (log lines, memo lines, messages) hold at most 255 characters.
// Paths and file names are never cut.

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t MaxTextLength = 255;

inline std::string Cut255(std::string_view Text) {
  return std::string(Text.substr(0, MaxTextLength));
}
