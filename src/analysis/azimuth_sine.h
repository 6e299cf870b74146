#pragma once
// A figure that rises and falls twice per turn of the swing plane, K sin 2(theta - theta0), is
// fitted linearly as A sin 2theta + B cos 2theta with A = K cos 2theta0 and B = -K sin 2theta0.
// This turns the two components and their covariance into the amplitude and the phase, each
// with its standard error (to first order).

struct TAzimuthSine {
  double Amplitude = 0;  // K >= 0
  double AmplitudeStdErr = 0;
  double PhaseDeg = 0;  // theta0 in [0, 180): where the figure rises through its mean
  double PhaseStdErrDeg = 0;
};

TAzimuthSine AzimuthSineFromComponents(double A, double B, double VarA, double VarB, double CovAB);

// An azimuth in degrees brought into [0, 180).
double AzimuthModulo180(double Deg);
