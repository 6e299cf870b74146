/*
 * Bins scattered (X, Y) values for reports. TColumnSeries keeps count, min, max, sum and sum of
 * squares per equal-width X column. TDensityGrid counts points per 2-D cell, and TColumnMedians
 * keeps a Y histogram per column from which it interpolates medians. RunningSpread turns a column
 * series into mean minus and plus one standard deviation over a window widened until it holds
 * enough values. Non-finite values and X outside the range are dropped, and an empty or reversed
 * range is widened to width 1.
 */
#include "report/column_series.h"

#include <algorithm>
#include <cmath>

// A column count below 1 becomes 1.
TColumnSeries::TColumnSeries(double X0, double X1, int Columns)
    : FX0(X0), FX1(X1 > X0 ? X1 : X0 + 1), FColumns(static_cast<size_t>(std::max(Columns, 1))) {}

void TColumnSeries::Add(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y) || X < FX0 || X > FX1) return;
  const int N = Columns();
  // With X0 = 0, X1 = 10 and 5 columns, X = 3.9 falls in column 1. X = 10 computes 5 and is
  // clamped to the last column, 4.
  const int K = std::min(N - 1, static_cast<int>((X - FX0) / (FX1 - FX0) * N));
  TColumn& C = FColumns[static_cast<size_t>(K)];
  // The first value sets both extremes, so no starting value skews Min or Max.
  if (C.Count == 0) {
    C.Min = C.Max = Y;
  } else {
    C.Min = std::min(C.Min, Y);
    C.Max = std::max(C.Max, Y);
  }
  C.Sum += Y;
  C.SumSquares += Y * Y;
  ++C.Count;
}

double TColumnSeries::ColumnX(int K) const {
  // This is the centre of column K: with X0 = 0, X1 = 10 and 5 columns, column 1 is at 3.
  return FX0 + (K + 0.5) * (FX1 - FX0) / Columns();
}

bool TColumnSeries::Empty() const {
  // True when no value in range was ever added.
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
  // Counts are stored row by row, with Cy selecting the row of FCellsX cells.
  ++FCounts[static_cast<size_t>(Cy * FCellsX + Cx)];
}

uint32_t TDensityGrid::MaxCount() const {
  return FCounts.empty() ? 0 : *std::max_element(FCounts.begin(), FCounts.end());
}

TColumnMedians::TColumnMedians(double X0, double X1, int Columns, double Y0, double Y1, int Bins)
    : FX0(X0),
      FX1(X1 > X0 ? X1 : X0 + 1),
      FY0(Y0),
      FY1(Y1 > Y0 ? Y1 : Y0 + 1),
      FColumns(std::max(Columns, 1)),
      FBins(std::max(Bins, 2)),
      FCounts(static_cast<size_t>(FColumns) * static_cast<size_t>(FBins), 0) {}

void TColumnMedians::Add(double X, double Y) {
  if (!std::isfinite(X) || !std::isfinite(Y) || X < FX0 || X > FX1) return;
  // Unlike X, a Y outside the range is not dropped; the clamp below puts it in the first or last
  // bin.
  const int K = std::min(FColumns - 1, static_cast<int>((X - FX0) / (FX1 - FX0) * FColumns));
  // Clamped before the conversion: a value far beyond the range does not fit an int.
  const int B = static_cast<int>(std::clamp((Y - FY0) / (FY1 - FY0) * FBins, 0.0, FBins - 1.0));
  ++FCounts[static_cast<size_t>(K) * static_cast<size_t>(FBins) + static_cast<size_t>(B)];
}

std::vector<double> TColumnMedians::Medians() const {
  // A column with no values keeps NaN.
  std::vector<double> M(static_cast<size_t>(FColumns), std::nan(""));
  for (int K = 0; K < FColumns; ++K) {
    const uint32_t* C = &FCounts[static_cast<size_t>(K) * static_cast<size_t>(FBins)];
    uint64_t Total = 0;
    for (int B = 0; B < FBins; ++B) Total += C[B];
    if (Total == 0) continue;
    // The bin where half of the values are reached, interpolated within it.
    uint64_t Below = 0;
    for (int B = 0; B < FBins; ++B) {
      // This is the first bin where the running count reaches half the total. With counts 2, 3 and
      // 5 (total 10), bin 1 is hit, Into = (5 - 2) / 3 = 1, and the median lies two bins' width
      // above FY0.
      if (2 * (Below + C[B]) >= Total) {
        const double Into = C[B] ? (static_cast<double>(Total) / 2 - static_cast<double>(Below)) / C[B] : 0.5;
        M[static_cast<size_t>(K)] = FY0 + (B + std::clamp(Into, 0.0, 1.0)) * (FY1 - FY0) / FBins;
        break;
      }
      Below += C[B];
    }
  }
  return M;
}

void RunningSpread(const TColumnSeries& Series, uint32_t MinSwings, std::vector<double>& Lo, std::vector<double>& Hi) {
  const int N = Series.Columns();
  Lo.assign(static_cast<size_t>(N), std::nan(""));
  Hi.assign(static_cast<size_t>(N), std::nan(""));
  // Prefix sums over the columns.
  std::vector<double> Count(static_cast<size_t>(N) + 1, 0), Sum(Count), Squares(Count);
  for (int K = 0; K < N; ++K) {
    const TColumn& C = Series.Column(K);
    const size_t J = static_cast<size_t>(K);
    Count[J + 1] = Count[J] + C.Count;
    Sum[J + 1] = Sum[J] + C.Sum;
    Squares[J + 1] = Squares[J] + C.SumSquares;
  }
  // Capped at the total so that a series with fewer values than MinSwings still gets a spread,
  // taken from all columns.
  const double Wanted = std::min<double>(MinSwings, Count[static_cast<size_t>(N)]);
  int Reach = 0;
  for (int K = 0; K < N; ++K) {
    if (Series.Column(K).Count == 0) continue;
    // The window grows from the last one's reach only as far as needed.
    Reach = std::max(0, Reach - 1);
    const auto Window = [&](int R, size_t& A, size_t& B) {
      A = static_cast<size_t>(std::max(0, K - R));
      B = static_cast<size_t>(std::min(N, K + R + 1));
    };
    size_t A = 0, B = 0;
    Window(Reach, A, B);
    while (Count[B] - Count[A] < Wanted && (A > 0 || B < static_cast<size_t>(N))) Window(++Reach, A, B);
    const double Swings = Count[B] - Count[A];
    if (Swings <= 0) continue;
    const double Mean = (Sum[B] - Sum[A]) / Swings;
    // The mean square minus the squared mean, floored at 0 against rounding.
    const double Variance = std::max(0.0, (Squares[B] - Squares[A]) / Swings - Mean * Mean);
    const double Sd = std::sqrt(Variance);
    Lo[static_cast<size_t>(K)] = Mean - Sd;
    Hi[static_cast<size_t>(K)] = Mean + Sd;
  }
}
