#pragma once
// The swing records' cadence of the analysis tests' made-up runs.

// Seconds between two swing records.
inline constexpr double Period = 4.0;
