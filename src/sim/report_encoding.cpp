/*
 * Builds the report datagram by writing each TReportFields value at its fixed
 * BobWire::ReportOffset position. Words and long words go through PutWord and PutLongWord, and
 * single bytes are stored directly. The array starts zeroed, so any byte no field covers stays 0.
 */
#include "sim/report_encoding.h"

TReportBytes EncodeReport(const TReportFields& F) {
  using namespace BobWire;
  namespace O = ReportOffset;
  // Value-initialisation zeroes every byte, including the unused bytes that end the report.
  TReportBytes R{};
  uint8_t* B = R.data();
  // The length byte holds ReportLength, while the array itself is ReportSize long.
  B[O::Length] = ReportLength;
  PutWord(B, O::FirmwareVersion, F.FirmwareVersionNumber);
  PutLongWord(B, O::Status, F.Status);
  PutWord(B, O::ADC_Center_Cap, F.ADC_Center_Cap);
  PutWord(B, O::APeakCenter_Cap, F.APeakCenter_Cap);
  PutWord(B, O::ABaseCenter_Cap, F.ABaseCenter_Cap);
  PutWord(B, O::TPassCenter_Cap, F.TPassCenter_Cap);
  PutWord(B, O::HalfHeightCenter_Cap, F.HalfHeightCenter_Cap);
  PutWord(B, O::WidthCenter_Cap, F.WidthCenter_Cap);
  PutWord(B, O::ADC_Center_Mag, F.ADC_Center_Mag);
  PutWord(B, O::APeakCenter_Mag, F.APeakCenter_Mag);
  PutWord(B, O::AMidCenter_Mag, F.AMidCenter_Mag);
  PutWord(B, O::TPassCenter_Mag, F.TPassCenter_Mag);
  PutWord(B, O::ADC_Rim_Cap, F.ADC_Rim_Cap);
  PutWord(B, O::ADC_Rim_Mag, F.ADC_Rim_Mag);
  PutWord(B, O::AMidRim_Mag, F.AMidRim_Mag);
  PutWord(B, O::APeakRim1_Mag, F.APeakRim1_Mag);
  PutWord(B, O::TPassRim1_Mag, F.TPassRim1_Mag);
  PutWord(B, O::APeakRim2_Mag, F.APeakRim2_Mag);
  PutWord(B, O::TPassRim2_Mag, F.TPassRim2_Mag);
  PutWord(B, O::ADC_North, F.ADC_North);
  PutWord(B, O::ADC_South, F.ADC_South);
  PutWord(B, O::ADC_East, F.ADC_East);
  PutWord(B, O::ADC_West, F.ADC_West);
  PutWord(B, O::PositionCounter, F.PositionCounter);
  PutWord(B, O::Center_North, F.Center_North);
  PutWord(B, O::Center_South, F.Center_South);
  PutWord(B, O::Center_East, F.Center_East);
  PutWord(B, O::Center_West, F.Center_West);
  PutLongWord(B, O::DDS_FrequencyWord, F.DDS_FrequencyWord);
  PutWord(B, O::TResonanceDrive, F.TResonanceDrive);
  // Negative readings keep their two's-complement bits through the cast: -5 (-0.5 degrees) becomes
  // 65531.
  PutWord(B, O::BME_Temperature, static_cast<uint16_t>(F.BME_Temperature));
  PutWord(B, O::BME_Baro, static_cast<uint16_t>(F.BME_Baro));
  B[O::BME_Hygro] = F.BME_Hygro;
  // MessageNumber is a single byte, so its count wraps after 255.
  B[O::MessageNumber] = F.MessageNumber;
  return R;
}
