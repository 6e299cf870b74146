#pragma once
// Data logs written line by line as text, for inputs the console itself never writes: stamps out
// of order, copies, files cut short. The lines are those of the console's data log.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The stamp YY-MM-DD_HH:MM:SS~mmm of a moment, seconds since 2026-03-10 00:00 (whole days of
// March roll over; a negative day goes back into February is not needed here).
inline std::string RawStamp(double Seconds) {
  const long long Ms = std::llround(Seconds * 1000);
  const long long S = Ms / 1000;
  char Text[128];
  std::snprintf(Text, sizeof Text, "26-03-%02lld_%02lld:%02lld:%02lld~%3lld", 10 + S / 86400, S / 3600 % 24,
                S / 60 % 60, S % 60, Ms % 1000);
  return Text;
}

inline std::string RawHeader(const std::string& Stamp) {
  return Stamp + "**Precessa v 2025-11-02\n" + Stamp +
         "**,Status,AHHC_C,APC_C,ABC_C, WC_C,TPC_C1,TPC_C2,AMC_M,APC_M,TPC_M1,TPC_M2,AMR_M,APR_1,APR_2, TPR_1, "
         "TPR_2,TPR2_M, Minor, Major, Angle, QAmpX, QAmpY, QAngX, QAngY,Temp,Hygr,  Baro,\n";
}

// A swing record line (with its line feed): angle in whole degrees wrapped into -180..180 as the
// console logs it, the axes in mm, the half-swing times in ticks.
inline std::string RawRecord(const std::string& Stamp, double AngleDeg, int MinorMm = 0, int MajorMm = 230,
                             int HalfSwingTicks = 20000) {
  char Line[320];
  std::snprintf(Line, sizeof Line,
                "%s ,     305, 1203, 2406,  310,  412, %5d, %5d, 2048, 3100,     0,     0, 2050,  812,  805,"
                "  9012,  9050, 32010, %5d, %5d, %5d,   153,   -88,    12,   -95, 215,  48, 10132, \n",
                Stamp.c_str(), HalfSwingTicks, HalfSwingTicks, MinorMm, MajorMm,
                static_cast<int>(std::lround(std::remainder(AngleDeg, 360.0))));
  return Line;
}

// The lines of a run of swings every 4 s from Start seconds, turning at Rate degrees per hour.
inline std::vector<std::string> RawSwings(double Start, int Count, double Rate, double Angle0 = 40) {
  std::vector<std::string> Lines;
  for (int K = 1; K <= Count; ++K) {
    const double T = Start + 4.0 * K;
    Lines.push_back(RawRecord(RawStamp(T), Angle0 + Rate * (T - Start) / 3600));
  }
  return Lines;
}

inline std::string RawJoin(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& L : Lines) Text += L;
  return Text;
}
