#include "report/column_series.h"

#include <algorithm>
#include <cmath>

TColumnSeries::TColumnSeries(double X0, double X1, int Columns)
    : FX0(X0), FX1(X1 > X0 ? X1 : X0 + 1), FColumns(static_cast<size_t>(std::max(Columns, 1))) {}

void TColumnSeries::Add(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y) || X < FX0 || X > FX1) return;
  const int N = Columns();
  const int K = std::min(N - 1, static_cast<int>((X - FX0) / (FX1 - FX0) * N));
  TColumn& C = FColumns[static_cast<size_t>(K)];
  if (C.Count == 0) {
    C.Min = C.Max = Y;
  } else {
    C.Min = std::min(C.Min, Y);
    C.Max = std::max(C.Max, Y);
  }
  C.Sum += Y;
  ++C.Count;
}

double TColumnSeries::ColumnX(int K) const {
  return FX0 + (K + 0.5) * (FX1 - FX0) / Columns();
}

bool TColumnSeries::Empty() const {
  return std::none_of(FColumns.begin(), FColumns.end(), [](const TColumn& C) { return C.Count > 0; });
}

TDensityGrid::TDensityGrid(double X0, double X1, double Y0, double Y1, int CellsX, int CellsY)
    : FX0(X0),
      FX1(X1 > X0 ? X1 : X0 + 1),
      FY0(Y0),
      FY1(Y1 > Y0 ? Y1 : Y0 + 1),
      FCellsX(std::max(CellsX, 1)),
      FCellsY(std::max(CellsY, 1)),
      FCounts(static_cast<size_t>(FCellsX * FCellsY), 0) {}

void TDensityGrid::Add(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y) || X < FX0 || X > FX1 || Y < FY0 || Y > FY1) return;
  const int Cx = std::min(FCellsX - 1, static_cast<int>((X - FX0) / (FX1 - FX0) * FCellsX));
  const int Cy = std::min(FCellsY - 1, static_cast<int>((Y - FY0) / (FY1 - FY0) * FCellsY));
  ++FCounts[static_cast<size_t>(Cy * FCellsX + Cx)];
}

uint32_t TDensityGrid::MaxCount() const {
  return FCounts.empty() ? 0 : *std::max_element(FCounts.begin(), FCounts.end());
}
