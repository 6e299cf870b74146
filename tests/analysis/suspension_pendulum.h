#pragma once
// A small pendulum for the suspension's tests: the swing's horizontal motion integrated (RK4)
// with a support stiffer along one axis, the Earth's turn (Coriolis), the sphere's own turn of an
// elliptic swing (Airy's law, as a turn of the frame at (3/8) (r x v) / L^2), a damping of the
// ellipse (the drive's and a Charron ring's, on the swing's angular momentum), a drive that
// keeps the swing's size and kicks the ellipse a little at each pass, the circle's error of a
// wide swing, and a wire that lengthens with the hall's temperature. Sampled once per swing at the centre pass like the
// console's records: azimuth, semi-axes, period, temperature, with a little measurement noise.

#include <cstdint>
#include <vector>

#include "logging/swing_row.h"

struct TPendulumTrial {
  double Hours = 16;
  double LatitudeDeg = 52;
  double PeriodS = 4;
  double AmplitudeMm = 230;
  double StartAzimuthDeg = 0;
  double AnisotropyPpm = 0;         // frequency along the stiff axis over that across it, minus one
  double StiffAxisDeg = 0;          // counter-clockwise from East
  double DriveEllipseTimeS = 1800;  // 1/e time of the ellipse under the drive; 0: none
  double RingTimeS = 0;             // 1/e time of the ellipse under a Charron ring; 0: none
  double ExpansionPpmPerK = 0;      // the wire's
  bool Airy = true;
  double KickMm = 0.02;     // rms kick of the minor axis by each drive pulse
  double Noise = 1;         // scale of the kicks and of the measurement noise; 0: none
  int SettlingSwings = 20;  // the first records, marked settling
  uint32_t Seed = 1;
};

// The hall's temperature at a time: a daily swing of 1.5 K and a slower ripple of 0.3 K.
double TrialTemperatureC(double Seconds);

std::vector<TSwingRow> SimulateSwings(const TPendulumTrial& Trial);
