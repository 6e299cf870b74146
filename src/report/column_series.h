#pragma once
// A series downsampled for drawing: the points that fall into one pixel column of a plot are
// kept as their least, greatest and mean value, so a plot of millions of swings costs a few
// hundred columns and still shows every excursion.

#include <cstddef>
#include <cstdint>
#include <vector>

struct TColumn {
  double Min = 0;
  double Max = 0;
  double Sum = 0;
  double SumSquares = 0;
  uint32_t Count = 0;
  double Mean() const { return Sum / Count; }
};

class TColumnSeries {
 public:
  // Columns cover [X0, X1] in equal widths.
  TColumnSeries(double X0, double X1, int Columns);

  // Points outside [X0, X1] and values that are not finite are left out.
  void Add(double X, double Y);

  int Columns() const { return static_cast<int>(FColumns.size()); }
  const TColumn& Column(int K) const { return FColumns[static_cast<size_t>(K)]; }
  double X0() const { return FX0; }
  double X1() const { return FX1; }
  // The x at the middle of a column.
  double ColumnX(int K) const;
  bool Empty() const;

 private:
  double FX0, FX1;
  std::vector<TColumn> FColumns;
};

// The median of each pixel column of a series, from a histogram of its values in Bins steps
// between Y0 and Y1 (values beyond them count at the ends), so that a year of swings needs no copy.
class TColumnMedians {
 public:
  TColumnMedians(double X0, double X1, int Columns, double Y0, double Y1, int Bins = 256);
  void Add(double X, double Y);
  // NaN for a column without values.
  std::vector<double> Medians() const;

 private:
  double FX0, FX1, FY0, FY1;
  int FColumns, FBins;
  std::vector<uint32_t> FCounts;
};

// The spread of a series about its running mean: for each column of Series, the mean and the
// standard deviation of the swings of the nearest columns that hold at least MinSwings of them
// (a column's own swings when it has as many). Lo and Hi are mean - sd and mean + sd, NaN where
// the column has no swings.
void RunningSpread(const TColumnSeries& Series, uint32_t MinSwings, std::vector<double>& Lo, std::vector<double>& Hi);

// Points of a scatter counted in a grid of cells (for a plot of one quantity against another).
class TDensityGrid {
 public:
  TDensityGrid(double X0, double X1, double Y0, double Y1, int CellsX, int CellsY);
  void Add(double X, double Y);
  int CellsX() const { return FCellsX; }
  int CellsY() const { return FCellsY; }
  uint32_t Count(int Cx, int Cy) const { return FCounts[static_cast<size_t>(Cy * FCellsX + Cx)]; }
  uint32_t MaxCount() const;
  double X0() const { return FX0; }
  double X1() const { return FX1; }
  double Y0() const { return FY0; }
  double Y1() const { return FY1; }

 private:
  double FX0, FX1, FY0, FY1;
  int FCellsX, FCellsY;
  std::vector<uint32_t> FCounts;
};
