#pragma once
// A small 3-vector for the pendulum: x east, y north, z up, in metres (or per second).

#include <cmath>

struct TVec3 {
  double X = 0;
  double Y = 0;
  double Z = 0;

  TVec3& operator+=(const TVec3& B) {
    X += B.X;
    Y += B.Y;
    Z += B.Z;
    return *this;
  }
  friend TVec3 operator+(TVec3 A, const TVec3& B) { return A += B; }
  friend TVec3 operator-(const TVec3& A, const TVec3& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
  friend TVec3 operator*(double K, const TVec3& A) { return {K * A.X, K * A.Y, K * A.Z}; }
  friend double Dot(const TVec3& A, const TVec3& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
  friend TVec3 Cross(const TVec3& A, const TVec3& B) {
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
  }
  // Length of the horizontal part.
  double Horizontal() const { return std::hypot(X, Y); }
};
