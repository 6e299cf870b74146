/*
 * Turns the raw bytes in the image's receive buffer into the image's fields, then checks the
 * report's sequence number and spreads its status word over the flags. DecodeReport reads every
 * field little-endian through Word and LongWord, advances the expected next number and then calls
 * DecodeStatus. Event flags are only ever set here, so they stay on until report handling clears
 * them, while level flags are rewritten from each report.
 */
#include "link/report_decoding.h"

#include <exception>
#include <string>

#include "logging/text_format.h"

namespace {

// Little-endian: byte 0x34 at Offset and 0x12 at Offset + 1 give 0x1234.
uint16_t Word(const TProcessImage& Image, int Offset) {
  return static_cast<uint16_t>(Image.InMessage[Offset] | (Image.InMessage[Offset + 1] << 8));
}

uint32_t LongWord(const TProcessImage& Image, int Offset) {
  return static_cast<uint32_t>(Image.InMessage[Offset]) | (static_cast<uint32_t>(Image.InMessage[Offset + 1]) << 8) |
         (static_cast<uint32_t>(Image.InMessage[Offset + 2]) << 16) |
         (static_cast<uint32_t>(Image.InMessage[Offset + 3]) << 24);
}

// Sets Flag when Bit is in Status and never clears it, so an event carried by one report survives
// until the step that handles it resets the flag.
void Latch(bool& Flag, uint32_t Status, uint32_t Bit) {
  if (Status & Bit) Flag = true;
}

}  // namespace

void DecodeStatus(TProcessImage& I, uint32_t S) {
  Latch(I.SeenCenter_Mag, S, sbSeenCenter_Mag);
  Latch(I.MissedCenter_Mag, S, sbMissedCenter_Mag);
  Latch(I.SeenCenter_Cap, S, sbSeenCenter_Cap);
  Latch(I.MissedCenter_Cap, S, sbMissedCenter_Cap);
  Latch(I.SeenRim1_Mag, S, sbSeenRim1_Mag);
  Latch(I.MissedRim1_Mag, S, sbMissedRim1_Mag);
  Latch(I.SeenRim2_Mag, S, sbSeenRim2_Mag);
  Latch(I.MissedRim2_Mag, S, sbMissedRim2_Mag);
  I.HalfSwing = S & sbHalfSwing;
  I.HaveSync = S & sbHaveSync;
  I.UseMaximalDriveCurrent = S & sbUseMaximalDriveCurrent;
  I.UseMinimalDriveCurrent = S & sbUseMinimalDriveCurrent;
  Latch(I.DDS_FrequencyChanged, S, sbDDS_FrequencyChanged);
  I.OverRangeCenter_Cap = S & sbOverRangeCenter_Cap;
  I.OverRangeCenter_Mag = S & sbOverRangeCenter_Mag;
  I.OverRangeRim1_Mag = S & sbOverRangeRim1_Mag;
  I.OverRangeRim2_Mag = S & sbOverRangeRim2_Mag;
  I.DidResyncMyself = S & sbDidResyncMyself;
  I.BME280Error = S & sbBME280Error;
  I.GeneralError = S & sbGeneralError;
}

bool DecodeReport(TProcessImage& I, TLogging& Logging, TMemo& Memo) {
  namespace O = ReportOffset;
  if (I.InMessage[O::Length] != InMessageSize) return false;

  I.FirmwareVersionNumber = Word(I, O::FirmwareVersion);
  I.Status = LongWord(I, O::Status);
  I.ADC_Center_Cap = Word(I, O::ADC_Center_Cap);
  I.APeakCenter_Cap = Word(I, O::APeakCenter_Cap);
  I.ABaseCenter_Cap = Word(I, O::ABaseCenter_Cap);
  I.TPassCenter_Cap = Word(I, O::TPassCenter_Cap);
  I.HalfHeightCenter_Cap = Word(I, O::HalfHeightCenter_Cap);
  I.WidthCenter_Cap = Word(I, O::WidthCenter_Cap);
  I.ADC_Center_Mag = Word(I, O::ADC_Center_Mag);
  I.APeakCenter_Mag = Word(I, O::APeakCenter_Mag);
  I.AMidCenter_Mag = Word(I, O::AMidCenter_Mag);
  I.TPassCenter_Mag = Word(I, O::TPassCenter_Mag);
  I.ADC_Rim_Cap = Word(I, O::ADC_Rim_Cap);
  I.ADC_Rim_Mag = Word(I, O::ADC_Rim_Mag);
  I.AMidRim_Mag = Word(I, O::AMidRim_Mag);
  I.APeakRim1_Mag = Word(I, O::APeakRim1_Mag);
  I.TPassRim1_Mag = Word(I, O::TPassRim1_Mag);
  I.APeakRim2_Mag = Word(I, O::APeakRim2_Mag);
  I.TPassRim2_Mag = Word(I, O::TPassRim2_Mag);
  I.ADC_North = Word(I, O::ADC_North);
  I.ADC_South = Word(I, O::ADC_South);
  I.ADC_East = Word(I, O::ADC_East);
  I.ADC_West = Word(I, O::ADC_West);
  I.PositionCounter = Word(I, O::PositionCounter);
  I.Center_North = Word(I, O::Center_North);
  I.Center_South = Word(I, O::Center_South);
  I.Center_East = Word(I, O::Center_East);
  I.Center_West = Word(I, O::Center_West);
  I.DDS_FrequencyWord_Changed = LongWord(I, O::DDS_FrequencyWord);
  I.TResonanceDrive = Word(I, O::TResonanceDrive);
  // The two BME words are read as signed, so 0xFFFF becomes -1.
  I.BME_Temperature = static_cast<int16_t>(Word(I, O::BME_Temperature));
  I.BME_Baro = static_cast<int16_t>(Word(I, O::BME_Baro));
  I.BME_Hygro = I.InMessage[O::BME_Hygro];
  I.MessageNumber = I.InMessage[O::MessageNumber];

  // Missed and Expected both use PrevMessageNumber before it is advanced. Take PrevMessageNumber
  // 10 and number 12: Missed is true, the line reads nr= 12 prev= 10, and 13 is expected next.
  // After 255 the expected number wraps to 0 through the uint8_t cast.
  const bool Missed = I.MessageNumber != I.PrevMessageNumber;
  const uint8_t Expected = I.PrevMessageNumber;
  I.PrevMessageNumber = static_cast<uint8_t>(I.MessageNumber + 1);
  I.FirmwareBuildDate = I.FirmwareVersionNumber + 250000;
  DecodeStatus(I, I.Status);

  // The memo gets the line whether or not the event log takes it, and the log's exception is
  // passed on only after that memo write.
  if (Missed) {
    const std::string Line = Fmt("Missed Message nr= %3d prev= %3d", I.MessageNumber, Expected);
    try {
      Logging.AddToEventLog(Line);
    } catch (...) {
      Memo.Add(Line);
      throw;
    }
    Memo.Add(Line);
  }
  return true;
}
