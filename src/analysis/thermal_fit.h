#pragma once
// The period against the temperature. The wire lengthens with the temperature and the period
// with the square root of the length, so the period's slope in ppm per kelvin is half the wire's
// expansion. Two other causes move the period and are taken out: the swing's amplitude (a
// pendulum swinging through the angle a / L is slower by the factor 1 + (a / L)^2 / 16, removed
// from each record) and an anisotropic support (the period rises and falls with cos 2theta and
// sin 2theta, fitted beside the temperature once the plane has swept enough azimuths). The fit
// runs through half-hour means, weighted by their swings, with the standard error from their
// scatter.

#include <span>
#include <string>
#include <vector>

#include "analysis/suspension_figures.h"
#include "logging/swing_row.h"

inline constexpr double ThermalBlockSeconds = 1800;
inline constexpr int MinSwingsPerThermalBlock = 30;
inline constexpr int MinThermalBlocks = 8;

struct TThermalFit {
  bool Known = false;
  std::string Reason;  // why not known
  int Blocks = 0;
  double TemperatureRangeK = 0;  // of the half-hour means
  double PeriodPpmPerK = 0;
  double PeriodPpmPerKStdErr = 0;
  bool AzimuthTerms = false;  // whether the anisotropy's terms were fitted beside it
  double MeanTemperatureC = 0;
  double PeriodAtMeanS = 0;          // the line's period at the mean temperature
  std::vector<TPeriodPoint> Points;  // the half-hour means
};

// The records in time order; settling swings and records without a period, an amplitude or a
// temperature are left out. WithAzimuthTerms fits the period's rise and fall with the azimuth too.
TThermalFit FitThermal(std::span<const TSwingRow> Rows, bool WithAzimuthTerms);
