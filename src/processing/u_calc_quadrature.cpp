/*
 * Correlates each report's position with a swing phase computed from the position counter over the
 * measured period, summing cosine and sine products per axis. At the centre pass that starts a
 * first half swing, the sums give each axis's amplitude and phase and are then cleared.
 */
#include "processing/u_calc_quadrature.h"

#include <cmath>
#include <numbers>

void TCalcQuadrature::CalculateQuadratureData(double PosX, double PosY, int32_t PositionCounter, bool HalfSwing) {
  // The controller's counter is a 16-bit value; a negative one cannot come from a report and
  // counts as 0 rather than as a huge phase.
  const uint32_t Counter = PositionCounter < 0 ? 0u : static_cast<uint32_t>(PositionCounter);
  uint32_t PositionCounts;
  if (HalfSwing) {
    PositionCounts = Counter;
    QPrevPositionCounter = Counter;
  } else {
    // The counter restarts at the centre pass, so the count saved from the first half is added to
    // continue the phase.
    PositionCounts = Counter + QPrevPositionCounter;
  }

  // For example, 250 counts with a period of 1000 ticks gives a quarter turn, pi/2.
  const double Angle =
      (static_cast<double>(PositionCounts) / static_cast<double>(FImage.PeriodTime_Ticks)) * 2.0 * std::numbers::pi;
  const double SinAngle = std::sin(Angle);
  const double CosAngle = std::cos(Angle);

  QSumCosX += PosX * CosAngle;
  QSumSinX += PosX * SinAngle;
  QSumCosY += PosY * CosAngle;
  QSumSinY += PosY * SinAngle;
  ++QPoints;

  if (!FImage.SeenCenter1) return;
  // QPoints is at least 1 here, because this report was just counted.
  FImage.QAmplitudeX = std::sqrt(QSumCosX * QSumCosX + QSumSinX * QSumSinX) / QPoints;
  FImage.QAmplitudeY = std::sqrt(QSumCosY * QSumCosY + QSumSinY * QSumSinY) / QPoints;
  FImage.QAngleX = std::atan2(QSumSinX, QSumCosX);
  FImage.QAngleY = std::atan2(QSumSinY, QSumCosY);
  QSumCosX = 0.0;
  QSumSinX = 0.0;
  QSumCosY = 0.0;
  QSumSinY = 0.0;
  QPoints = 0;
}
