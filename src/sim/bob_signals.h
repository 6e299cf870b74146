#pragma once
// What the controller's converters read from the bob's position and motion: the four position
// sensors, the capacitive and magnetic centre detectors and the rim coil. All converters are
// 10-bit (0..1023); a value beyond the range is held at its end and flagged over range.

#include <cstdint>

namespace BobSignal {
inline constexpr int AdcMax = 1023;

// Position sensors: 700 at rest, 0.7 per mm towards the sensor (0.7 less per mm away).
inline constexpr double PmsRest = 700;
inline constexpr double PmsPerMm = 0.7;

// Capacitive centre electrode.
inline constexpr double CapBase = 300;            // level with the bob far away
inline constexpr double CapPulse = 500;           // rise with the bob right above it
inline constexpr double CapReachMm = 20;          // distance at which the rise is halved
inline constexpr double CapEdgeWidthMm = 1.2645;  // path length of the pulse's width at half height

// Magnetic centre coil: the induced signal grows with the speed of the bob's magnet.
inline constexpr double MagMid = 512;
inline constexpr double MagPerMmS = 0.83;  // counts per mm/s right above the coil
inline constexpr double MagReachMm = 15;

// Magnetic rim coil: the signal grows with the speed across the coil radius.
inline constexpr double RimMid = 512;
inline constexpr double RimPerMmS = 0.9;
inline constexpr double RimReachMm = 10;
inline constexpr double RimCapBase = 300;
inline constexpr double RimCapPulse = 200;
}  // namespace BobSignal

// A converter value: rounded to the nearest count, halves to even, and held within 0..1023.
struct TAdcValue {
  uint16_t Value = 0;
  bool OverRange = false;
};
TAdcValue ToAdc(double Level);

struct TPmsReadings {
  uint16_t North = 0;
  uint16_t South = 0;
  uint16_t East = 0;
  uint16_t West = 0;
};
// What each position sensor's level carries besides the bob's position, in counts.
struct TPmsNoise {
  double North = 0;
  double South = 0;
  double East = 0;
  double West = 0;
};
// Readings with the bob XMm east and YMm north of its rest point, each level with its noise
// added before it is rounded to counts.
TPmsReadings ReadPms(double XMm, double YMm, const TPmsNoise& Noise = {});

// Capacitive pulse of a pass at MissMm from the electrode at SpeedMmS, its width counted by a
// timer of TicksPerSecond.
struct TCapPulse {
  uint16_t Peak = 0;
  uint16_t HalfHeight = 0;  // the level at half the pulse's height
  uint16_t WidthTicks = 0;  // width at half height
  bool OverRange = false;
};
TCapPulse CapacitivePulse(double MissMm, double SpeedMmS, double TicksPerSecond = 10000);
uint16_t CapacitiveLevel(double DistanceMm);

// Magnetic centre pulse peak of a pass at MissMm at SpeedMmS, and the level at any moment.
TAdcValue MagneticPeak(double MissMm, double SpeedMmS);
uint16_t MagneticLevel(double DistanceMm, double SpeedMmS);

// Rim coil: the peak of a crossing at RadialSpeedMmS, and the levels at RadiusMm from the
// centre, RimRadiusMm being the coil's radius.
TAdcValue RimPeak(double RadialSpeedMmS);
uint16_t RimMagneticLevel(double RadiusMm, double RimRadiusMm, double RadialSpeedMmS);
uint16_t RimCapacitiveLevel(double RadiusMm, double RimRadiusMm);
