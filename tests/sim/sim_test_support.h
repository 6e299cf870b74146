#pragma once
// Commands built field by field and report fields read back, for the simulator's tests.

#include <array>
#include <cstdint>
#include <numbers>
#include <optional>

#include "sim/bob_controller.h"
#include "sim/bob_wire.h"

// Angles in radians.
inline constexpr double Pi = std::numbers::pi;
inline constexpr double Degree = Pi / 180;

// A 40-byte command message, little-endian fields at their offsets.
class TCommandBuilder {
 public:
  TCommandBuilder& Word(int Offset, uint16_t Value) {
    BobWire::PutWord(Bytes.data(), Offset, Value);
    return *this;
  }
  TCommandBuilder& LongWord(int Offset, uint32_t Value) {
    BobWire::PutLongWord(Bytes.data(), Offset, Value);
    return *this;
  }
  TCommandBuilder& Command(uint32_t Value) { return LongWord(0, Value); }
  TCommandBuilder& Set(uint32_t Bits) { return Command(CommandWord() | Bits); }
  TCommandBuilder& Clear(uint32_t Bits) { return Command(CommandWord() & ~Bits); }
  uint32_t CommandWord() const { return BobWire::GetLongWord(Bytes.data(), 0); }

  // Windows in ticks after the reference pass.
  TCommandBuilder& CapWindow(uint16_t Start, uint16_t Missed) { return Word(8, Start).Word(10, Missed); }
  TCommandBuilder& MagWindow(uint16_t Start, uint16_t Missed) { return Word(4, Start).Word(6, Missed); }
  TCommandBuilder& Rim1Window(uint16_t Start, uint16_t Missed) { return Word(12, Start).Word(14, Missed); }
  TCommandBuilder& Rim2Window(uint16_t Start, uint16_t Missed) { return Word(16, Start).Word(18, Missed); }
  TCommandBuilder& DriveWindow(uint16_t Start, uint16_t Stop) { return Word(22, Start).Word(24, Stop); }
  TCommandBuilder& Currents(uint16_t Minimal, uint16_t Maximal) { return Word(26, Minimal).Word(28, Maximal); }
  TCommandBuilder& FrequencyWord(uint32_t Word) { return LongWord(30, Word); }
  TCommandBuilder& Dividers(uint16_t T5, uint16_t Final) { return Word(34, T5).Word(36, Final); }
  TCommandBuilder& Target(uint16_t Ticks) { return Word(20, Ticks); }

  std::array<uint8_t, 40> Bytes{};
};

// The console's usual settings: capacitive centre detector on, drive timed from it, windows
// around the half period, the default frequency chain.
inline TCommandBuilder UsualCommand() {
  TCommandBuilder C;
  C.Command(2u | BobWire::CommandBit::EnableDetectorCenterPass_Cap)
      .MagWindow(40000, 45000)
      .CapWindow(14200, 22000)
      .Rim1Window(8500, 10000)
      .Rim2Window(30000, 35000)
      .Target(4523)
      .DriveWindow(630, 670)
      .Currents(200, 800)
      .FrequencyWord(4992905)
      .Dividers(46500, 20);
  return C;
}

inline uint16_t ReportWord(const TReportBytes& R, int Offset) {
  return BobWire::GetWord(R.data(), Offset);
}
inline uint32_t ReportStatus(const TReportBytes& R) {
  return BobWire::GetLongWord(R.data(), 3);
}
inline bool HasBit(const TReportBytes& R, uint32_t Bit) {
  return (ReportStatus(R) & Bit) != 0;
}

// One lockstep exchange (90 ms) with Controller; the report, which a command always gets.
inline TReportBytes Exchange(TBobController& Controller, const TCommandBuilder& Command,
                             int64_t Ticks = LockstepTicks) {
  const std::optional<TReportBytes> R = Controller.Exchange(Command.Bytes.data(), Command.Bytes.size(), Ticks);
  return R.value_or(TReportBytes{});
}

// Controller options for tests: no EEPROM file, the pendulum as given.
inline TBobControllerOptions QuietOptions(double DampingSeconds = 0) {
  TBobControllerOptions O;
  O.Pendulum.DampingTimeSeconds = DampingSeconds;
  return O;
}
