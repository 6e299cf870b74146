#pragma once
// The two datagrams between the console and the bob controller, seen from the controller: the
// 40-byte command it receives and the 76-byte report it answers with. Every multi-byte field
// is little-endian at a fixed offset.

#include <cstddef>
#include <cstdint>

namespace BobWire {

inline constexpr size_t CommandSize = 40;
inline constexpr size_t ReportSize = 76;
inline constexpr uint8_t ReportLength = 75;  // byte 0 of a report: the bytes that follow it

namespace CommandOffset {
inline constexpr int Command = 0;
inline constexpr int TStartLookForCenter_Mag = 4;
inline constexpr int TMissedCenter_Mag = 6;
inline constexpr int TStartLookForCenter_Cap = 8;
inline constexpr int TMissedCenter_Cap = 10;
inline constexpr int TStartLookForRim1_Mag = 12;
inline constexpr int TMissedRim1_Mag = 14;
inline constexpr int TStartLookForRim2_Mag = 16;
inline constexpr int TMissedRim2_Mag = 18;
inline constexpr int SetPoint_Amplitude_Ticks = 20;
inline constexpr int TDrive_Start = 22;
inline constexpr int TDrive_Stop = 24;
inline constexpr int Drive_MinimalCurrent = 26;
inline constexpr int Drive_MaximalCurrent = 28;
inline constexpr int DDS_FrequencyWord = 30;
inline constexpr int Divider_T5 = 34;
inline constexpr int Divider_Final = 36;
}  // namespace CommandOffset

// Bits of the command word.
namespace CommandBit {
inline constexpr int DriveSyncModeShift = 0;  // two bits
inline constexpr uint32_t ClearDidResyncMyself = 1u << 2;
inline constexpr uint32_t ForceResync = 1u << 3;
inline constexpr int RimSyncModeShift = 4;               // two bits
inline constexpr int AmplitudeControlModeShift = 8;      // two bits
inline constexpr uint32_t TakeFrequencyWord = 1u << 11;  // also the half-swing inversion request
inline constexpr uint32_t EnableDetectorCenterPass_Mag = 1u << 12;
inline constexpr uint32_t EnableDetectorCenterPass_Cap = 1u << 13;
inline constexpr uint32_t EnableDetectorRimPass_Mag = 1u << 14;
inline constexpr uint32_t ForceMaximalDriveCurrent = 1u << 24;
inline constexpr uint32_t ForceMinimalDriveCurrent = 1u << 25;
inline constexpr uint32_t EnableDrive = 1u << 26;
inline constexpr uint32_t StoreInEEPROM = 1u << 28;
inline constexpr uint32_t ResetArduino = 1u << 31;
}  // namespace CommandBit

namespace ReportOffset {
inline constexpr int Length = 0;
inline constexpr int FirmwareVersion = 1;
inline constexpr int Status = 3;
inline constexpr int ADC_Center_Cap = 7;
inline constexpr int APeakCenter_Cap = 9;
inline constexpr int ABaseCenter_Cap = 11;
inline constexpr int TPassCenter_Cap = 13;
inline constexpr int HalfHeightCenter_Cap = 15;
inline constexpr int WidthCenter_Cap = 17;
inline constexpr int ADC_Center_Mag = 19;
inline constexpr int APeakCenter_Mag = 21;
inline constexpr int AMidCenter_Mag = 23;
inline constexpr int TPassCenter_Mag = 25;
inline constexpr int ADC_Rim_Cap = 27;
inline constexpr int ADC_Rim_Mag = 29;
inline constexpr int AMidRim_Mag = 31;
inline constexpr int APeakRim1_Mag = 33;
inline constexpr int TPassRim1_Mag = 35;
inline constexpr int APeakRim2_Mag = 37;
inline constexpr int TPassRim2_Mag = 39;
inline constexpr int ADC_North = 41;
inline constexpr int ADC_South = 43;
inline constexpr int ADC_East = 45;
inline constexpr int ADC_West = 47;
inline constexpr int PositionCounter = 49;
inline constexpr int Center_North = 51;
inline constexpr int Center_South = 53;
inline constexpr int Center_East = 55;
inline constexpr int Center_West = 57;
inline constexpr int DDS_FrequencyWord = 59;
inline constexpr int TResonanceDrive = 63;
inline constexpr int BME_Temperature = 65;
inline constexpr int BME_Baro = 67;
inline constexpr int BME_Hygro = 69;
inline constexpr int MessageNumber = 70;
}  // namespace ReportOffset

// Bits of the status word. Events (passes, misses, a new frequency word) are reported once, in
// the next report after they happened; the other bits tell the state at the time of the report.
namespace StatusBit {
inline constexpr uint32_t SeenCenter_Mag = 1u << 0;
inline constexpr uint32_t MissedCenter_Mag = 1u << 1;
inline constexpr uint32_t SeenCenter_Cap = 1u << 2;
inline constexpr uint32_t MissedCenter_Cap = 1u << 3;
inline constexpr uint32_t SeenRim1_Mag = 1u << 4;
inline constexpr uint32_t MissedRim1_Mag = 1u << 5;
inline constexpr uint32_t SeenRim2_Mag = 1u << 6;
inline constexpr uint32_t MissedRim2_Mag = 1u << 7;
inline constexpr uint32_t HalfSwing = 1u << 8;
inline constexpr uint32_t HaveSync = 1u << 9;
inline constexpr uint32_t UseMaximalDriveCurrent = 1u << 12;
inline constexpr uint32_t UseMinimalDriveCurrent = 1u << 13;
inline constexpr uint32_t DDS_FrequencyChanged = 1u << 15;
inline constexpr uint32_t OverRangeCenter_Cap = 1u << 16;
inline constexpr uint32_t OverRangeCenter_Mag = 1u << 17;
inline constexpr uint32_t OverRangeRim1_Mag = 1u << 18;
inline constexpr uint32_t OverRangeRim2_Mag = 1u << 19;
inline constexpr uint32_t DidResyncMyself = 1u << 29;
inline constexpr uint32_t BME280Error = 1u << 30;
inline constexpr uint32_t GeneralError = 1u << 31;
}  // namespace StatusBit

inline uint16_t GetWord(const uint8_t* Bytes, int Offset) {
  return static_cast<uint16_t>(Bytes[Offset] | (Bytes[Offset + 1] << 8));
}

inline uint32_t GetLongWord(const uint8_t* Bytes, int Offset) {
  return static_cast<uint32_t>(Bytes[Offset]) | (static_cast<uint32_t>(Bytes[Offset + 1]) << 8) |
         (static_cast<uint32_t>(Bytes[Offset + 2]) << 16) | (static_cast<uint32_t>(Bytes[Offset + 3]) << 24);
}

inline void PutWord(uint8_t* Bytes, int Offset, uint16_t Value) {
  Bytes[Offset] = static_cast<uint8_t>(Value);
  Bytes[Offset + 1] = static_cast<uint8_t>(Value >> 8);
}

inline void PutLongWord(uint8_t* Bytes, int Offset, uint32_t Value) {
  for (int K = 0; K < 4; ++K) Bytes[Offset + K] = static_cast<uint8_t>(Value >> (8 * K));
}

}  // namespace BobWire
