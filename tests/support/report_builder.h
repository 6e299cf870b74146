/*
 * Holds a 76-byte report, zeroed apart from byte 0, which is set to 75. Setters write fields at
 * byte offsets, low byte first, and return the builder so calls chain. The bytes are then copied
 * into a receive buffer or taken as a string.
 */
#pragma once
// A 76-byte controller report built field by field, little-endian, for tests.

#include <array>
#include <cstdint>
#include <string>

class TReportBuilder {
 public:
  TReportBuilder() { Bytes[0] = 75; }

  TReportBuilder& Byte(int Offset, uint8_t Value) {
    Bytes[Offset] = Value;
    return *this;
  }
  TReportBuilder& Word(int Offset, uint16_t Value) {
    Bytes[Offset] = static_cast<uint8_t>(Value);
    Bytes[Offset + 1] = static_cast<uint8_t>(Value >> 8);
    return *this;
  }
  TReportBuilder& LongWord(int Offset, uint32_t Value) {
    for (int K = 0; K < 4; ++K) Bytes[Offset + K] = static_cast<uint8_t>(Value >> (8 * K));
    return *this;
  }
  // Status(0x01020304) puts 04 03 02 01 into bytes 3 to 6.
  TReportBuilder& Status(uint32_t Value) { return LongWord(3, Value); }
  TReportBuilder& Number(uint8_t Value) { return Byte(70, Value); }

  // Places the report at the start of a receive buffer.
  template <size_t N>
  void CopyTo(std::array<uint8_t, N>& Buffer) const {
    static_assert(N >= 76);
    for (size_t K = 0; K < Bytes.size(); ++K) Buffer[K] = Bytes[K];
  }
  std::string AsString() const { return std::string(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()); }

  std::array<uint8_t, 76> Bytes{};
};
