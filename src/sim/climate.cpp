/*
 * Computes a seeded, repeatable indoor climate. The constructor draws four phases from the seed,
 * and TemperatureAt and At evaluate fixed sine drifts at any time in seconds, so equal seeds and
 * times give equal readings.
 */
#include "sim/climate.h"

#include <cmath>
#include <numbers>
#include <random>

TClimate::TClimate(uint64_t Seed) {
  std::mt19937_64 Random(Seed);
  for (double& P : FPhase) P = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(Random);
}

namespace {
constexpr double Day = 86400;
constexpr double W = 2 * std::numbers::pi;
}  // namespace

double TClimate::TemperatureAt(double Seconds) const {
  // Swings 1.5 degrees over a day plus 0.3 over 5400 s, so it stays between 19.7 and 23.3 degrees.
  return 21.5 + 1.5 * std::sin(W * Seconds / Day + FPhase[0]) + 0.3 * std::sin(W * Seconds / 5400 + FPhase[1]);
}

TClimateReading TClimate::At(double Seconds) const {
  const double Temperature = TemperatureAt(Seconds);                                 // degrees
  const double Baro = 1013.2 + 6.0 * std::sin(W * Seconds / (3 * Day) + FPhase[2]);  // hPa
  // Humidity falls 2 % per degree above 21.5, so a warm hall reads drier. For example, 22.0
  // degrees gives 44 % before the two-day swing.
  const double Hygro = 45 - 2 * (Temperature - 21.5) + 3 * std::sin(W * Seconds / (2 * Day) + FPhase[3]);
  TClimateReading R;
  R.TemperatureTenths = static_cast<int16_t>(std::nearbyint(Temperature * 10));
  R.BaroTenths = static_cast<int16_t>(std::nearbyint(Baro * 10));
  R.HygroPercent = static_cast<uint8_t>(std::nearbyint(Hygro));
  return R;
}
