#include "suspension_pendulum.h"

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double Gravity = 9.80665;
constexpr double EarthTurn = 7.2921159e-5;  // rad/s
constexpr int64_t StartMs = 1780000000000;  // a day in 2026
constexpr double DriveTimeS = 600;          // how fast the drive brings the swing's size back
constexpr int StepsPerSwing = 40;

struct TState {
  double X, Y, Vx, Vy;
};

class TTrialPendulum {
 public:
  explicit TTrialPendulum(const TPendulumTrial& T) : FTrial(T) {
    const double Omega = 2 * std::numbers::pi / T.PeriodS;
    FLength0 = Gravity / (Omega * Omega);
    FVerticalTurn = EarthTurn * std::sin(T.LatitudeDeg * std::numbers::pi / 180);
    const double Axis = T.StiffAxisDeg * std::numbers::pi / 180;
    FAxisCos = std::cos(Axis);
    FAxisSin = std::sin(Axis);
    FEllipseDamping = (T.DriveEllipseTimeS > 0 ? 1 / T.DriveEllipseTimeS : 0) + (T.RingTimeS > 0 ? 1 / T.RingTimeS : 0);
  }

  double Length(double Seconds) const {
    return FLength0 * (1 + FTrial.ExpansionPpmPerK * 1e-6 * (TrialTemperatureC(Seconds) - 21.5));
  }

  // a^2 + b^2 of the swing's ellipse.
  static double SwingSize2(double Omega2, const TState& S) {
    return S.X * S.X + S.Y * S.Y + (S.Vx * S.Vx + S.Vy * S.Vy) / Omega2;
  }
  // The swing's w^2: a wider swing is slower, w = w0 (1 - (a^2 + b^2) / (16 L^2)) for the circle's
  // error of a plane swing, the same for every point of the swing so that it adds no turn.
  static double SwingOmega2(double Length, const TState& S) {
    const double Omega2 = Gravity / Length;
    return Omega2 * (1 - SwingSize2(Omega2, S) / (8 * Length * Length));
  }

  void Rate(double Seconds, const TState& S, TState& D) const {
    const double L = Length(Seconds);
    const double Omega2 = SwingOmega2(L, S);
    const double Split = FTrial.AnisotropyPpm * 1e-6;
    const double Stiff2 = Omega2 * (1 + Split / 2) * (1 + Split / 2);
    const double Soft2 = Omega2 * (1 - Split / 2) * (1 - Split / 2);
    // The restoring force on the stiff (u) and soft (v) axes.
    const double U = S.X * FAxisCos + S.Y * FAxisSin;
    const double V = -S.X * FAxisSin + S.Y * FAxisCos;
    double Ax = -(Stiff2 * U * FAxisCos - Soft2 * V * FAxisSin);
    double Ay = -(Stiff2 * U * FAxisSin + Soft2 * V * FAxisCos);
    const double Spin = S.X * S.Vy - S.Y * S.Vx;  // r x v = w a b
    // The plane turns at Airy's rate less the Earth's: 2 P (z x v).
    const double Turn = (FTrial.Airy ? 3.0 / 8.0 * Spin / (L * L) : 0) - FVerticalTurn;
    Ax += 2 * Turn * -S.Vy;
    Ay += 2 * Turn * S.Vx;
    // A sideways force on the bob, strongest at the swing's ends, that takes r x v down at the
    // damping rate on average over a swing.
    const double Size2 = SwingSize2(Gravity / L, S);
    if (Size2 > 0) {
      const double Pull = -2 * FEllipseDamping * Spin / Size2;
      Ax += Pull * -S.Y;
      Ay += Pull * S.X;
    }
    // The drive keeps the swing's size: a push along the velocity while the swing is short of it.
    const double Target2 = FTrial.AmplitudeMm * FTrial.AmplitudeMm * 1e-6;
    const double Push = (1 - Size2 / Target2) / DriveTimeS;
    Ax += Push * S.Vx;
    Ay += Push * S.Vy;
    D = {S.Vx, S.Vy, Ax, Ay};
  }

  void Step(double& Seconds, TState& S, double H) const {
    TState K1, K2, K3, K4;
    auto Plus = [](const TState& A, const TState& B, double F) {
      return TState{A.X + F * B.X, A.Y + F * B.Y, A.Vx + F * B.Vx, A.Vy + F * B.Vy};
    };
    Rate(Seconds, S, K1);
    Rate(Seconds + H / 2, Plus(S, K1, H / 2), K2);
    Rate(Seconds + H / 2, Plus(S, K2, H / 2), K3);
    Rate(Seconds + H, Plus(S, K3, H), K4);
    S.X += H / 6 * (K1.X + 2 * K2.X + 2 * K3.X + K4.X);
    S.Y += H / 6 * (K1.Y + 2 * K2.Y + 2 * K3.Y + K4.Y);
    S.Vx += H / 6 * (K1.Vx + 2 * K2.Vx + 2 * K3.Vx + K4.Vx);
    S.Vy += H / 6 * (K1.Vy + 2 * K2.Vy + 2 * K3.Vy + K4.Vy);
    Seconds += H;
  }

 private:
  const TPendulumTrial& FTrial;
  double FLength0;
  double FVerticalTurn;
  double FAxisCos, FAxisSin;
  double FEllipseDamping;
};

}  // namespace

double TrialTemperatureC(double Seconds) {
  const double W = 2 * std::numbers::pi;
  return 21.5 + 1.5 * std::sin(W * Seconds / 86400 + 1.0) + 0.3 * std::sin(W * Seconds / 5400 + 2.0);
}

std::vector<TSwingRow> SimulateSwings(const TPendulumTrial& Trial) {
  constexpr double Deg = 180 / std::numbers::pi;
  const TTrialPendulum Pendulum(Trial);
  std::mt19937 Random(Trial.Seed);
  std::normal_distribution<double> Normal(0, 1);
  auto Noise = [&](double Sigma) { return Trial.Noise > 0 ? Trial.Noise * Sigma * Normal(Random) : 0.0; };

  // Start at the end of a plane swing.
  const double Start = Trial.StartAzimuthDeg / Deg;
  double Dx = std::cos(Start), Dy = std::sin(Start);  // the plane, pointing the way the bob passes
  TState S{Trial.AmplitudeMm / 1000 * Dx, Trial.AmplitudeMm / 1000 * Dy, 0, 0};
  double T = 0;
  const double H = Trial.PeriodS / StepsPerSwing;
  const double End = Trial.Hours * 3600;
  double LastPass = -1;
  std::vector<TSwingRow> Rows;
  Rows.reserve(static_cast<size_t>(End / Trial.PeriodS) + 1);
  while (T < End) {
    const TState Before = S;
    const double TBefore = T;
    Pendulum.Step(T, S, H);
    const double S0 = Before.X * Dx + Before.Y * Dy;
    const double S1 = S.X * Dx + S.Y * Dy;
    if (!(S0 < 0 && S1 >= 0)) continue;
    // The centre pass: the root of the cubic through both ends' positions and speeds.
    const double D0 = (Before.Vx * Dx + Before.Vy * Dy) * H;
    const double D1 = (S.Vx * Dx + S.Vy * Dy) * H;
    double U = S0 / (S0 - S1);
    for (int I = 0; I < 4; ++I) {
      const double U2 = U * U, U3 = U2 * U;
      const double P = (2 * U3 - 3 * U2 + 1) * S0 + (U3 - 2 * U2 + U) * D0 + (-2 * U3 + 3 * U2) * S1 + (U3 - U2) * D1;
      const double Dp =
          (6 * U2 - 6 * U) * S0 + (3 * U2 - 4 * U + 1) * D0 + (-6 * U2 + 6 * U) * S1 + (3 * U2 - 2 * U) * D1;
      U -= P / Dp;
    }
    const double Pass = TBefore + U * H;
    if (LastPass >= 0 && Pass - LastPass < Trial.PeriodS / 2) continue;
    // The ellipse from r r^T + v v^T / w^2: its major axis and r x v = w a b.
    const double Omega = std::sqrt(TTrialPendulum::SwingOmega2(Pendulum.Length(T), S));
    const double Mxx = S.X * S.X + S.Vx * S.Vx / (Omega * Omega);
    const double Myy = S.Y * S.Y + S.Vy * S.Vy / (Omega * Omega);
    const double Mxy = S.X * S.Y + S.Vx * S.Vy / (Omega * Omega);
    const double Major = std::sqrt(0.5 * (Mxx + Myy + std::hypot(Mxx - Myy, 2 * Mxy)));
    const double Minor = (S.X * S.Vy - S.Y * S.Vx) / (Omega * Major);
    const double Azimuth = 0.5 * std::atan2(2 * Mxy, Mxx - Myy);
    double Nx = std::cos(Azimuth), Ny = std::sin(Azimuth);
    if (Nx * Dx + Ny * Dy < 0) Nx = -Nx, Ny = -Ny;
    Dx = Nx, Dy = Ny;
    // The drive's pulses are never quite even: each gives the ellipse a small random kick.
    const double Kick = Noise(Trial.KickMm) / 1000 * Omega;
    S.Vx += -Dy * Kick;
    S.Vy += Dx * Kick;
    if (LastPass >= 0) {
      TSwingRow Row;
      Row.RealTimeMs = StartMs + std::llround(Pass * 1000);
      Row.AngleDeg = std::fmod(Azimuth * Deg + Noise(0.05) + 360, 180.0);
      Row.SemiMajorMm = Major * 1000 + Noise(0.2);
      Row.SemiMinorMm = Minor * 1000 + Noise(0.2);
      Row.PeriodS = Pass - LastPass + Noise(10e-6);
      Row.TemperatureC = std::nearbyint(TrialTemperatureC(Pass) * 10) / 10;
      Row.Settling = static_cast<int>(Rows.size()) < Trial.SettlingSwings;
      Rows.push_back(Row);
    }
    LastPass = Pass;
  }
  return Rows;
}
