#pragma once
// The laws the swing plane of a pendulum on the turning Earth follows: Foucault's rate from the
// latitude, and Airy's rate from the swing's ellipse. Rates are in degrees per hour, positive
// counter-clockwise seen from above, so Foucault's rate is negative in the northern hemisphere.

inline constexpr double SiderealDaySeconds = 86164.0905;
// The Earth's turn in degrees per hour: one turn a sidereal day (15.041 deg/h).
inline constexpr double EarthTurnDegPerHour = 360.0 * 3600.0 / SiderealDaySeconds;
inline constexpr double StandardGravity = 9.80665;  // m/s^2

// Foucault's rate at a latitude (degrees, north positive): -15.041 deg/h * sin(latitude).
// NaN for a latitude that is not finite or not in -90..90.
double FoucaultRateDegPerHour(double LatitudeDeg);

// Airy's rate of an elliptic swing: (3/8) w a b / L^2 with w = 2 pi / T and L = g / w^2, from the
// semi-major axis a and the signed semi-minor axis b in metres (positive circulating
// counter-clockwise, which turns the plane counter-clockwise too) and the period T in seconds.
// NaN when a figure is not finite or the period is not positive.
double AiryRateDegPerHour(double SemiMajor_m, double SemiMinor_m, double Period_s, double Gravity = StandardGravity);
