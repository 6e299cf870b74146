#pragma once
// The program's title with its version: the main window's caption and the data log's header.

#include "precessa_version.h"

inline constexpr const char* ProgramTitle = "Precessa " PRECESSA_VERSION_CAPTION;
