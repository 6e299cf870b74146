/*
 * Builds the command datagram from a TControllerCommand, the inverse of DecodeCommand. Three
 * tables of member pointers give the setting and request flags that set bits of the 32-bit command
 * word, and the 16-bit settings that go at given offsets. EncodeCommand packs the three 2-bit
 * modes, then walks the tables.
 */
#include "sim/command_encoding.h"

namespace {
namespace CommandEncoding {

using S = TControllerSettings;
namespace O = BobWire::CommandOffset;
namespace B = BobWire::CommandBit;

// Pairs a setting flag, as a pointer to member, with the command-word bit it sets when true.
struct TFlagBit {
  bool S::*Flag;
  uint32_t Bit;
};

const TFlagBit SettingBits[] = {
    {&S::EnableDetectorCenterPass_Mag, B::EnableDetectorCenterPass_Mag},
    {&S::EnableDetectorCenterPass_Cap, B::EnableDetectorCenterPass_Cap},
    {&S::EnableDetectorRimPass_Mag, B::EnableDetectorRimPass_Mag},
    {&S::ForceMaximalDriveCurrent, B::ForceMaximalDriveCurrent},
    {&S::ForceMinimalDriveCurrent, B::ForceMinimalDriveCurrent},
    {&S::EnableDrive, B::EnableDrive},
};

// The same pairing for the one-shot requests, which share the command word with the settings.
struct TRequestBit {
  bool TControllerRequests::*Flag;
  uint32_t Bit;
};

const TRequestBit RequestBits[] = {
    {&TControllerRequests::ClearDidResyncMyself, B::ClearDidResyncMyself},
    {&TControllerRequests::ForceResync, B::ForceResync},
    {&TControllerRequests::TakeFrequencyWord, B::TakeFrequencyWord},
    {&TControllerRequests::StoreInEEPROM, B::StoreInEEPROM},
    {&TControllerRequests::ResetArduino, B::ResetArduino},
};

// A 16-bit setting and the byte offset it is written at. DDS_FrequencyWord is 32-bit and is
// written separately.
struct TWordAt {
  int Offset;
  uint16_t S::*Value;
};

const TWordAt Words[] = {
    {O::TStartLookForCenter_Mag, &S::TStartLookForCenter_Mag},
    {O::TMissedCenter_Mag, &S::TMissedCenter_Mag},
    {O::TStartLookForCenter_Cap, &S::TStartLookForCenter_Cap},
    {O::TMissedCenter_Cap, &S::TMissedCenter_Cap},
    {O::TStartLookForRim1_Mag, &S::TStartLookForRim1_Mag},
    {O::TMissedRim1_Mag, &S::TMissedRim1_Mag},
    {O::TStartLookForRim2_Mag, &S::TStartLookForRim2_Mag},
    {O::TMissedRim2_Mag, &S::TMissedRim2_Mag},
    {O::SetPoint_Amplitude_Ticks, &S::SetPoint_Amplitude_Ticks},
    {O::TDrive_Start, &S::TDrive_Start},
    {O::TDrive_Stop, &S::TDrive_Stop},
    {O::Drive_MinimalCurrent, &S::Drive_MinimalCurrent},
    {O::Drive_MaximalCurrent, &S::Drive_MaximalCurrent},
    {O::Divider_T5, &S::Divider_T5},
    {O::Divider_Final, &S::Divider_Final},
};

}  // namespace CommandEncoding
}  // namespace

TCommandBytes EncodeCommand(const TControllerCommand& Command) {
  using namespace CommandEncoding;
  const S& Settings = Command.Settings;
  // Each mode is masked to two bits before shifting, so an enum value above 3 keeps only its low
  // two bits and cannot spill into a neighbouring field. For example, 5 is sent as 1.
  uint32_t Word = (static_cast<uint32_t>(Settings.Drive_SyncMode) & 3u) << B::DriveSyncModeShift |
                  (static_cast<uint32_t>(Settings.RimSyncMode) & 3u) << B::RimSyncModeShift |
                  (static_cast<uint32_t>(Settings.AmplitudeControlMode) & 3u) << B::AmplitudeControlModeShift;
  // The bits are ORed in, so the order of the tables does not matter, and a false flag leaves its
  // bit 0.
  for (const TFlagBit& F : SettingBits)
    if (Settings.*F.Flag) Word |= F.Bit;
  for (const TRequestBit& R : RequestBits)
    if (Command.Requests.*R.Flag) Word |= R.Bit;

  // Zero-initialised, so any byte that no field is written to goes out as 0.
  TCommandBytes Bytes{};
  BobWire::PutLongWord(Bytes.data(), O::Command, Word);
  for (const TWordAt& W : Words) BobWire::PutWord(Bytes.data(), W.Offset, Settings.*W.Value);
  BobWire::PutLongWord(Bytes.data(), O::DDS_FrequencyWord, Settings.DDS_FrequencyWord);
  return Bytes;
}
