#include "link/command_message.h"

#include <algorithm>

#include "logging/text_format.h"

namespace {

using P = TParameterSet;
namespace Offset = OutMessageOffset;

// A flag of the parameter set and the bit of the command word it sets; a one-shot request is
// cleared once it has been put into a message.
struct TCommandBit {
  int Bit;
  bool P::*Flag;
  bool OneShot;
};

const TCommandBit CommandBits[] = {
    {2, &P::ClearDidResyncMyself, true},
    {3, &P::ForceResync, true},
    {11, &P::SendFrequencyWord, true},
    {11, &P::InvertHalfSwing, true},  // shares the bit with the frequency word request
    {12, &P::EnableDetectorCenterPass_Mag, false},
    {13, &P::EnableDetectorCenterPass_Cap, false},
    {14, &P::EnableDetectorRimPass_Mag, false},
    {24, &P::ForceMaximalDriveCurrent, false},
    {25, &P::ForceMinimalDriveCurrent, false},
    {26, &P::EnableDrive, false},
    {28, &P::StoreInEEPROM, true},
    {31, &P::ResetArduino, true},
};

// Fields copied unchanged from the parameter set.
struct TWordField {
  int Offset;
  uint16_t P::*Value;
};

const TWordField WordFields[] = {
    {Offset::TStartLookForCenter_Mag, &P::TStartLookForCenter_Mag},
    {Offset::TMissedCenter_Mag, &P::TMissedCenter_Mag},
    {Offset::TStartLookForCenter_Cap, &P::TStartLookForCenter_Cap},
    {Offset::TMissedCenter_Cap, &P::TMissedCenter_Cap},
    {Offset::TStartLookForRim1_Mag, &P::TStartLookForRim1_Mag},
    {Offset::TMissedRim1_Mag, &P::TMissedRim1_Mag},
    {Offset::TStartLookForRim2_Mag, &P::TStartLookForRim2_Mag},
    {Offset::TMissedRim2_Mag, &P::TMissedRim2_Mag},
    {Offset::SetPoint_Amplitude_Ticks, &P::SetPoint_Amplitude_Ticks},
    {Offset::Drive_MinimalCurrent, &P::Drive_MinimalCurrent},
    {Offset::Drive_MaximalCurrent, &P::Drive_MaximalCurrent},
    {Offset::Divider_T5, &P::Divider_T5},
    {Offset::Divider_Final, &P::Divider_Final},
};

void PutLittleEndian(std::string& Message, int Offset, uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I)
    Message[static_cast<size_t>(Offset + I)] = static_cast<char>((Value >> (8 * I)) & 0xFF);
}

// Announces a mode that differs from the one last announced. The change counts as announced
// even when the event log cannot take the line, so a failing log is reported once per change.
template <class TMode>
void Announce(TLogging& Logging, const char* Format, TMode Mode, TMode& Prev) {
  if (Mode == Prev) return;
  Prev = Mode;
  Logging.AddToEventLog(Fmt(Format, static_cast<int>(Mode)));
}

}  // namespace

void TCommandMessage::PrepareOutMessage() {
  // Each mode has two bits; a value outside them never spills into its neighbours.
  uint32_t Command = (static_cast<uint32_t>(P.Drive_SyncMode) & 3u) | (static_cast<uint32_t>(P.RimSyncMode) & 3u) << 4 |
                     (static_cast<uint32_t>(P.AmplitudeControlMode) & 3u) << 8;
  for (const TCommandBit& Bit : CommandBits) {
    if (P.*Bit.Flag) Command |= uint32_t{1} << Bit.Bit;
    if (Bit.OneShot) P.*Bit.Flag = false;
  }
  FImage.Command = Command;

  // The drive window around Drive_Position, held inside the 16-bit range.
  const uint32_t Half = P.Drive_Width / 2u;
  const uint32_t TDrive_Start = P.Drive_Position >= Half ? P.Drive_Position - Half : 0u;
  const uint32_t TDrive_Stop = std::min<uint32_t>(P.Drive_Position + Half, 65535u);

  std::string& Message = FImage.OutMessage;
  Message.assign(OutMessageSize, '\0');
  PutLittleEndian(Message, Offset::Command, Command, 4);
  for (const TWordField& Field : WordFields) PutLittleEndian(Message, Field.Offset, P.*Field.Value, 2);
  PutLittleEndian(Message, Offset::TDrive_Start, TDrive_Start, 2);
  PutLittleEndian(Message, Offset::TDrive_Stop, TDrive_Stop, 2);
  PutLittleEndian(Message, Offset::DDS_FrequencyWord, P.DDS_FrequencyWord, 4);

  // The message is complete before the event log is touched: a log that cannot be written
  // never keeps a command from the controller.
  Announce(FLogging, "Drive_SyncMode changed to: %1d", P.Drive_SyncMode, P.PrevDrive_SyncMode);
  Announce(FLogging, "RimSyncMode changed to: %1d", P.RimSyncMode, P.PrevRimSyncMode);
  Announce(FLogging, "AmplitudeControlModee changed to: %1d", P.AmplitudeControlMode, P.PrevAmplitudeControlMode);
}
