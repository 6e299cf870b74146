#pragma once
// Quadrature analysis of the swing: every report's position is correlated with the phase of the
// swing, and once per full swing (at the centre pass that starts a first half swing) the sums
// give, for each axis, the amplitude and phase of the position's first Fourier component.
//
// X is the north-south axis and Y the east-west axis. The results go to the process image
// (QAmplitudeX/Y, QAngleX/Y), where the data log reads them.

#include <cstdint>

#include "model/process_image.h"

class TCalcQuadrature {
 public:
  // Reads PeriodTime_Ticks and SeenCenter1, writes the quadrature results.
  explicit TCalcQuadrature(TProcessImage& Image) : FImage(Image) {}

  // Sums since the last evaluation.
  double QSumCosX = 0.0;
  double QSumSinX = 0.0;
  double QSumCosY = 0.0;
  double QSumSinY = 0.0;
  int32_t QPoints = 0;
  // The position counter of the latest report of a first half swing.
  uint32_t QPrevPositionCounter = 0;

  // One report: PosX (north-south) and PosY (east-west) with the report's position counter and
  // half-swing flag (true in the first half swing). The counter restarts at every centre pass,
  // so in the second half swing it runs on from the first half's last count. While no period
  // has been measured the phase is not finite and so is the next evaluation; the sums are
  // cleared by it and later swings are unaffected.
  void CalculateQuadratureData(double PosX, double PosY, int32_t PositionCounter, bool HalfSwing);

 private:
  TProcessImage& FImage;
};
