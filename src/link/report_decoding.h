#pragma once
// Decoding of the bob controller's 76-byte report: the fields into the process image, the
// sequence-number check and the status word into latched event flags and copied level flags.

#include <cstdint>

#include "logging/u_logging.h"
#include "model/form_controls.h"
#include "model/process_image.h"

// Status word bits.
enum TStatusBit : uint32_t {
  sbSeenCenter_Mag = 1u << 0,
  sbMissedCenter_Mag = 1u << 1,
  sbSeenCenter_Cap = 1u << 2,
  sbMissedCenter_Cap = 1u << 3,
  sbSeenRim1_Mag = 1u << 4,
  sbMissedRim1_Mag = 1u << 5,
  sbSeenRim2_Mag = 1u << 6,
  sbMissedRim2_Mag = 1u << 7,
  sbHalfSwing = 1u << 8,
  sbHaveSync = 1u << 9,
  sbUseMaximalDriveCurrent = 1u << 12,
  sbUseMinimalDriveCurrent = 1u << 13,
  sbDDS_FrequencyChanged = 1u << 15,
  sbOverRangeCenter_Cap = 1u << 16,
  sbOverRangeCenter_Mag = 1u << 17,
  sbOverRangeRim1_Mag = 1u << 18,
  sbOverRangeRim2_Mag = 1u << 19,
  sbDidResyncMyself = 1u << 29,
  sbBME280Error = 1u << 30,
  sbGeneralError = 1u << 31,
};

// Byte offsets of the report's fields (all little-endian).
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

// The little-endian 32-bit value at Offset of Bytes.
inline uint32_t LongWordAt(const uint8_t* Bytes, int Offset) {
  return static_cast<uint32_t>(Bytes[Offset]) | (static_cast<uint32_t>(Bytes[Offset + 1]) << 8) |
         (static_cast<uint32_t>(Bytes[Offset + 2]) << 16) | (static_cast<uint32_t>(Bytes[Offset + 3]) << 24);
}

// Decodes Image.InMessage (byte 0 must be InMessageSize) into the image. A gap in the sequence
// numbers writes "Missed Message nr= ... prev= ..." to the event log, then to the memo. The image
// is fully decoded before the line is written, so a log that cannot be written (EInOutError,
// raised after the memo has the line) never leaves half a report in the image.
// Returns false, touching nothing, when byte 0 is not InMessageSize.
bool DecodeReport(TProcessImage& Image, TLogging& Logging, TMemo& Memo);

// The status word into the event flags (latched) and level flags (copied), in bit order.
void DecodeStatus(TProcessImage& Image, uint32_t Status);
