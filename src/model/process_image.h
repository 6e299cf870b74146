#pragma once
// The process image: what the bob controller last reported, the values derived from successive
// reports, the swing results of measurement processing and the bookkeeping of the link.
// Everything starts at zero or false and keeps the value of the last report handled.
//
// Widths follow the controller's fields: word = uint16_t, long word = uint32_t,
// integer = int32_t, small integer = int16_t, byte = uint8_t, real = double.

#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* ArduinoPort = "8888";    // UDP port of the bob controller
inline constexpr int OutMessageSize = 40;             // bytes of a command message
inline constexpr int InMessageSize = 75;              // first byte of a valid report: bytes that follow it
inline constexpr int ReportSize = InMessageSize + 1;  // bytes of a whole report datagram
inline constexpr int StatusDisplayTime = 4;           // handled reports an event indicator stays lit
inline constexpr int RcvTimeOut = 10;                 // receive time-out of one exchange, ms

struct TProcessImage {
  // Link bookkeeping
  std::string ArduinoIP;
  std::array<uint8_t, 256> InMessage{};  // byte 0: the length byte, bytes 1..75 the report
  std::string OutMessage;                // the last built command message, 40 bytes
  uint32_t Command = 0;
  uint8_t InCount = 0;
  uint8_t OutCount = 0;
  uint8_t MessageNumber = 0;
  uint8_t PrevMessageNumber = 0;  // the sequence number expected next
  int32_t FirmwareVersionNumber = 0;
  int32_t FirmwareBuildDate = 0;
  uint32_t Status = 0;

  // Capacitive centre-pass detector
  uint16_t ADC_Center_Cap = 0;
  uint16_t APeakCenter_Cap = 0;
  uint16_t ABaseCenter_Cap = 0;
  uint16_t TPassCenter_Cap = 0;
  uint16_t HalfHeightCenter_Cap = 0;
  uint16_t WidthCenter_Cap = 0;
  uint16_t PrevTPassCenter_Cap = 0;
  int32_t TPassCenterDiff_Cap = 0;
  uint32_t PeriodTime_Cap_Ticks = 0;

  // Magnetic centre-pass detector (16-bit on the wire, upper half stays zero)
  uint32_t ADC_Center_Mag = 0;
  uint32_t APeakCenter_Mag = 0;
  uint32_t AMidCenter_Mag = 0;
  uint32_t TPassCenter_Mag = 0;
  uint32_t PrevTPassCenter_Mag = 0;
  int32_t TPassCenterDiff_Mag = 0;
  uint32_t PeriodTime_Mag_Ticks = 0;

  // Rim detectors
  uint16_t ADC_Rim_Cap = 0;
  uint16_t ADC_Rim_Mag = 0;
  uint16_t AMidRim_Mag = 0;
  uint16_t APeakRim1_Mag = 0;
  uint16_t TPassRim1_Mag = 0;
  uint16_t APeakRim2_Mag = 0;
  uint16_t TPassRim2_Mag = 0;
  uint16_t PrevTPassRim1_Mag = 0;
  uint16_t PrevAPeakRim1_Mag = 0;
  int32_t TDiffRim1_Mag = 0;
  int32_t ADiffRim1_Mag = 0;

  // Drive and synchronisation
  uint32_t DDS_FrequencyWord_Changed = 0;
  uint16_t TResonanceDrive = 0;
  uint32_t PeriodTime_Ticks = 0;
  bool SeenCenter = false;
  bool UseMaximalDriveCurrent = false;
  bool UseMinimalDriveCurrent = false;

  // Position sensors (PMS)
  uint16_t ADC_North = 0;
  uint16_t ADC_South = 0;
  uint16_t ADC_East = 0;
  uint16_t ADC_West = 0;
  uint16_t Center_North = 0;
  uint16_t Center_South = 0;
  uint16_t Center_East = 0;
  uint16_t Center_West = 0;
  uint16_t PositionCounter = 0;

  // Climate sensor on the controller
  int16_t BME_Temperature = 0;  // tenths of a degree Celsius
  int16_t BME_Hygro = 0;        // percent, 0..255
  int16_t BME_Baro = 0;         // tenths of a hectopascal

  // Status flags: events are latched until report handling has acted on them, levels are
  // overwritten by every report.
  bool SeenCenter_Mag = false;
  bool MissedCenter_Mag = false;
  bool SeenCenter_Cap = false;
  bool MissedCenter_Cap = false;
  bool SeenRim1_Mag = false;
  bool MissedRim1_Mag = false;
  bool SeenRim2_Mag = false;
  bool MissedRim2_Mag = false;
  bool DDS_FrequencyChanged = false;
  bool HalfSwing = false;
  bool HaveSync = false;
  bool OverRangeCenter_Cap = false;
  bool OverRangeCenter_Mag = false;
  bool OverRangeRim1_Mag = false;
  bool OverRangeRim2_Mag = false;
  bool DidResyncMyself = false;
  bool BME280Error = false;
  bool GeneralError = false;

  // Indicator hold counters, 0..StatusDisplayTime; above 0 the indicator is lit.
  uint8_t LEDCounter_SeenCenter_Cap = 0;
  uint8_t LEDCounter_MissedCenter_Cap = 0;
  uint8_t LEDCounter_SeenCenter_Mag = 0;
  uint8_t LEDCounter_MissedCenter_Mag = 0;
  uint8_t LEDCounter_SeenRim1_Mag = 0;
  uint8_t LEDCounter_MissedRim1_Mag = 0;
  uint8_t LEDCounter_SeenRim2_Mag = 0;
  uint8_t LEDCounter_MissedRim2_Mag = 0;
  uint8_t LEDCounter_DDS_FrequencyChanged = 0;
  uint8_t LEDCounter_OverRangeCenter_Cap = 0;
  uint8_t LEDCounter_OverRangeCenter_Mag = 0;
  uint8_t LEDCounter_OverRangeRim1_Mag = 0;
  uint8_t LEDCounter_OverRangeRim2_Mag = 0;

  // Swing results of measurement processing
  bool SeenCenter1 = false;  // this report's centre pass starts a first half swing
  bool SeenCenter2 = false;  // this report's centre pass starts a second half swing
  double PrecessionAngle_Radians = 0.0;
  double PrecessionAngle_Degrees = 0.0;
  double EllipseMinorAxis_mm = 0.0;
  double EllipseMajorAxis_mm = 0.0;
  uint16_t TPassCenter_Cap_HfSw1 = 0;
  uint16_t TPassCenter_Mag_HfSw1 = 0;
  uint16_t APeakRim1_Mag_HfSw1 = 0;
  uint16_t TPassRim1_Mag_HfSw1 = 0;
  uint16_t TPassCenter_Cap_HfSw2 = 0;
  uint16_t TPassCenter_Mag_HfSw2 = 0;
  uint16_t APeakRim1_Mag_HfSw2 = 0;
  uint16_t TPassRim1_Mag_HfSw2 = 0;
  double QAmplitudeX = 0.0;
  double QAmplitudeY = 0.0;
  double QAngleX = 0.0;
  double QAngleY = 0.0;
};
