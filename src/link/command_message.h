#pragma once
// The 40-byte command message sent to the bob controller once per exchange: the command word
// (modes, switches, one-shot requests), the detector windows, the amplitude target, the drive
// window and currents, the DDS frequency word and the two dividers; every multi-byte field
// little-endian. Building it announces mode changes in the event log and clears the one-shot
// requests it carries, so each request goes out in exactly one message.
//
// Wiring: TCommandMessage Messages(Parameters, Image, Logging); the exchange cycle calls
// Messages.PrepareOutMessage() and sends Image.OutMessage.

#include <cstdint>

#include "logging/u_logging.h"
#include "model/parameter_set.h"
#include "model/process_image.h"

class TCommandMessage {
 public:
  TCommandMessage(TParameterSet& Parameters, TProcessImage& Image, TLogging& Logging)
      : P(Parameters), FImage(Image), FLogging(Logging) {}

  // Builds Image.Command and Image.OutMessage (40 bytes) from the parameter set.
  void PrepareOutMessage();

 private:
  TParameterSet& P;
  TProcessImage& FImage;
  TLogging& FLogging;
};

// Offsets of the fields in the command message.
namespace OutMessageOffset {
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
inline constexpr int Reserved = 38;
}  // namespace OutMessageOffset
