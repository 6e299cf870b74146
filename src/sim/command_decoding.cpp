/*
 * Unpacks one command datagram. A 32-bit command word at O::Command carries the three 2-bit modes,
 * the setting flags and the one-shot request bits together. The other fields are read as 16-bit
 * words at fixed offsets, plus the 32-bit DDS word, all through BobWire's GetWord and GetLongWord.
 */
#include "sim/command_decoding.h"

#include "sim/bob_wire.h"

std::optional<TControllerCommand> DecodeCommand(const uint8_t* Bytes, size_t Size) {
  using namespace BobWire;
  // A null buffer or any other length, short or padded, is refused outright rather than read in
  // part.
  if (Bytes == nullptr || Size != CommandSize) return std::nullopt;
  namespace O = CommandOffset;
  namespace B = CommandBit;

  const uint32_t Word = GetLongWord(Bytes, O::Command);
  TControllerCommand C;
  TControllerSettings& S = C.Settings;
  // Each mode is masked to two bits, so every command word yields one of the four enumerators, 0
  // to 3.
  S.Drive_SyncMode = static_cast<TDriveSync>((Word >> B::DriveSyncModeShift) & 3u);
  S.RimSyncMode = static_cast<TRimSync>((Word >> B::RimSyncModeShift) & 3u);
  S.AmplitudeControlMode = static_cast<TAmplitudeControl>((Word >> B::AmplitudeControlModeShift) & 3u);
  S.EnableDetectorCenterPass_Mag = Word & B::EnableDetectorCenterPass_Mag;
  S.EnableDetectorCenterPass_Cap = Word & B::EnableDetectorCenterPass_Cap;
  S.EnableDetectorRimPass_Mag = Word & B::EnableDetectorRimPass_Mag;
  S.ForceMaximalDriveCurrent = Word & B::ForceMaximalDriveCurrent;
  S.ForceMinimalDriveCurrent = Word & B::ForceMinimalDriveCurrent;
  // Each flag is true when its bit is set, whatever the other bits hold.
  S.EnableDrive = Word & B::EnableDrive;

  S.TStartLookForCenter_Mag = GetWord(Bytes, O::TStartLookForCenter_Mag);
  S.TMissedCenter_Mag = GetWord(Bytes, O::TMissedCenter_Mag);
  S.TStartLookForCenter_Cap = GetWord(Bytes, O::TStartLookForCenter_Cap);
  S.TMissedCenter_Cap = GetWord(Bytes, O::TMissedCenter_Cap);
  S.TStartLookForRim1_Mag = GetWord(Bytes, O::TStartLookForRim1_Mag);
  S.TMissedRim1_Mag = GetWord(Bytes, O::TMissedRim1_Mag);
  S.TStartLookForRim2_Mag = GetWord(Bytes, O::TStartLookForRim2_Mag);
  S.TMissedRim2_Mag = GetWord(Bytes, O::TMissedRim2_Mag);
  S.SetPoint_Amplitude_Ticks = GetWord(Bytes, O::SetPoint_Amplitude_Ticks);
  S.TDrive_Start = GetWord(Bytes, O::TDrive_Start);
  S.TDrive_Stop = GetWord(Bytes, O::TDrive_Stop);
  S.Drive_MinimalCurrent = GetWord(Bytes, O::Drive_MinimalCurrent);
  S.Drive_MaximalCurrent = GetWord(Bytes, O::Drive_MaximalCurrent);
  // The DDS word is 32-bit and is read apart from the 16-bit settings.
  S.DDS_FrequencyWord = GetLongWord(Bytes, O::DDS_FrequencyWord);
  S.Divider_T5 = GetWord(Bytes, O::Divider_T5);
  S.Divider_Final = GetWord(Bytes, O::Divider_Final);

  // Requests are read from the same command word as the setting flags, each from a bit of its own.
  TControllerRequests& R = C.Requests;
  R.ClearDidResyncMyself = Word & B::ClearDidResyncMyself;
  R.ForceResync = Word & B::ForceResync;
  R.TakeFrequencyWord = Word & B::TakeFrequencyWord;
  R.StoreInEEPROM = Word & B::StoreInEEPROM;
  R.ResetArduino = Word & B::ResetArduino;
  return C;
}
