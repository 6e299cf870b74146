#pragma once
// The console's display formats ("%5d", "%12.10f", "DriveSyncMode:               %1d") applied to
// a value, with "." as the decimal separator. Integers print as their value whatever their width
// and sign; non-finite reals print "nan", "inf" or "-inf" right-aligned in the format's width.

#include <cstdint>
#include <string>

// Format holds exactly one conversion, "%<width>d" or "%<width>.<decimals>f", amid plain text.
std::string FormatInteger(const char* Format, int64_t Value);
std::string FormatReal(const char* Format, double Value);
std::string FormatReal(const char* Format, long double Value);
