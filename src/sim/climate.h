#pragma once
// The hall's climate as the BME280 on the bob reads it: slow drifts of temperature, pressure and
// humidity around a mild indoor day, with phases of their own for each seed.

#include <cstdint>

struct TClimateReading {
  int16_t TemperatureTenths = 0;  // tenths of a degree Celsius
  int16_t BaroTenths = 0;         // tenths of a hectopascal
  uint8_t HygroPercent = 0;
};

class TClimate {
 public:
  explicit TClimate(uint64_t Seed);
  TClimateReading At(double Seconds) const;
  // The hall's temperature in degrees Celsius, unrounded: what the pendulum's rod feels.
  double TemperatureAt(double Seconds) const;

 private:
  double FPhase[4];
};
