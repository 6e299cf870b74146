#pragma once
// Building the 76-byte report datagram from the controller's values.

#include <array>
#include <cstdint>

#include "sim/bob_wire.h"

struct TReportFields {
  uint16_t FirmwareVersionNumber = 0;
  uint32_t Status = 0;
  uint16_t ADC_Center_Cap = 0;
  uint16_t APeakCenter_Cap = 0;
  uint16_t ABaseCenter_Cap = 0;
  uint16_t TPassCenter_Cap = 0;
  uint16_t HalfHeightCenter_Cap = 0;
  uint16_t WidthCenter_Cap = 0;
  uint16_t ADC_Center_Mag = 0;
  uint16_t APeakCenter_Mag = 0;
  uint16_t AMidCenter_Mag = 0;
  uint16_t TPassCenter_Mag = 0;
  uint16_t ADC_Rim_Cap = 0;
  uint16_t ADC_Rim_Mag = 0;
  uint16_t AMidRim_Mag = 0;
  uint16_t APeakRim1_Mag = 0;
  uint16_t TPassRim1_Mag = 0;
  uint16_t APeakRim2_Mag = 0;
  uint16_t TPassRim2_Mag = 0;
  uint16_t ADC_North = 0;
  uint16_t ADC_South = 0;
  uint16_t ADC_East = 0;
  uint16_t ADC_West = 0;
  uint16_t PositionCounter = 0;
  uint16_t Center_North = 0;
  uint16_t Center_South = 0;
  uint16_t Center_East = 0;
  uint16_t Center_West = 0;
  uint32_t DDS_FrequencyWord = 0;  // the word in use
  uint16_t TResonanceDrive = 0;
  int16_t BME_Temperature = 0;  // tenths of a degree Celsius
  int16_t BME_Baro = 0;         // tenths of a hectopascal
  uint8_t BME_Hygro = 0;        // percent
  uint8_t MessageNumber = 0;
};

using TReportBytes = std::array<uint8_t, BobWire::ReportSize>;

// The report with length byte 75; bytes 71..75 are zero.
TReportBytes EncodeReport(const TReportFields& Fields);
