/*
 * Builds the parameter block of the event log by walking a fixed table in order and turning each
 * entry into one string. An entry with an integer getter is formatted by FormatInteger, one with
 * only a real getter by FormatReal, and one with neither is copied as it stands. The integer
 * getters read both the parameter set and the process image, while the real getters read only the
 * parameters.
 */
#include "processing/parameter_listing.h"

#include <cstdint>

#include "precessa_version.h"
#include "processing/parameter_format.h"

namespace {

using P = TParameterSet;
using I = TProcessImage;

// One line of the block: its text or format and, for a format, the value it shows.
struct TListingLine {
  // Used as plain text when both getters are null, otherwise passed as the format to FormatInteger
  // or FormatReal. The version line is joined with its macro at compile time and has no getter, so
  // any percent sign in the caption stays literal.
  const char* Format;
  // Every integer field is widened to int64_t so that one signature serves all of them. The image
  // argument is needed only for the firmware version.
  int64_t (*Integer)(const P&, const I&) = nullptr;
  // Consulted only when Integer is null, so an entry that set both getters would show the integer.
  double (*Real)(const P&) = nullptr;
};

// The table's order is the block's line order. Lambdas without captures convert to the function
// pointers above, and the real entries pass nullptr so that their lambda lands in the third field.
const TListingLine Listing[] = {
    {"Changed Settings"},
    {"Version GUI:      " PRECESSA_VERSION_CAPTION},
    {"Version Firmware:       %6d", [](const P&, const I& Img) -> int64_t { return Img.FirmwareVersionNumber; }},
    {"DriveSyncMode:               %1d", [](const P& Par, const I&) -> int64_t { return Par.Drive_SyncMode; }},
    {"Drive_Position:         %6d", [](const P& Par, const I&) -> int64_t { return Par.Drive_Position; }},
    {"Drive_Width:              %4d", [](const P& Par, const I&) -> int64_t { return Par.Drive_Width; }},
    {"Drive_MaximalCurrent:     %4d", [](const P& Par, const I&) -> int64_t { return Par.Drive_MaximalCurrent; }},
    {"Drive_MinimalCurrent:     %4d", [](const P& Par, const I&) -> int64_t { return Par.Drive_MinimalCurrent; }},
    {"En Det Center_Mag:           %1d",
     [](const P& Par, const I&) -> int64_t { return Par.EnableDetectorCenterPass_Mag; }},
    {"En Det Center_Cap:           %1d",
     [](const P& Par, const I&) -> int64_t { return Par.EnableDetectorCenterPass_Cap; }},
    {"TStartLookCenter_Mag:   %6d", [](const P& Par, const I&) -> int64_t { return Par.TStartLookForCenter_Mag; }},
    {"TMissedCenter_Mag:      %6d", [](const P& Par, const I&) -> int64_t { return Par.TMissedCenter_Mag; }},
    {"TStartLookCenter_Cap:   %6d", [](const P& Par, const I&) -> int64_t { return Par.TStartLookForCenter_Cap; }},
    {"TMissedCenter_Cap:      %6d", [](const P& Par, const I&) -> int64_t { return Par.TMissedCenter_Cap; }},
    {"RimSyncMode:                 %1d", [](const P& Par, const I&) -> int64_t { return Par.RimSyncMode; }},
    {"TStartLookRim1_Mag:     %6d", [](const P& Par, const I&) -> int64_t { return Par.TStartLookForRim1_Mag; }},
    {"TMissedRim1_Mag:        %6d", [](const P& Par, const I&) -> int64_t { return Par.TMissedRim1_Mag; }},
    {"TStartLookRim2_Mag:     %6d", [](const P& Par, const I&) -> int64_t { return Par.TStartLookForRim2_Mag; }},
    {"TMissedRim2_Mag:        %6d", [](const P& Par, const I&) -> int64_t { return Par.TMissedRim2_Mag; }},
    {"AmplitudeControlMode:        %1d", [](const P& Par, const I&) -> int64_t { return Par.AmplitudeControlMode; }},
    // The set-point as the controller receives it, in ticks
    {"SetPoint_Amplitude_mm:    %4d", [](const P& Par, const I&) -> int64_t { return Par.SetPoint_Amplitude_Ticks; }},
    {"RimCoilRadius_mm:         %4d", [](const P& Par, const I&) -> int64_t { return Par.RimCoilRadius_mm; }},
    {"CenterElectrodeRadius_mm:   %5.2f", nullptr, [](const P& Par) { return Par.CenterElectrodeRadius_mm; }},
    {"CenterTarget_Cap_ticks:   %4d", [](const P& Par, const I&) -> int64_t { return Par.CenterTarget_Cap_Ticks; }},
    {"DDS_XtalFrequency:%12d", [](const P& Par, const I&) -> int64_t { return Par.DDS_XtalFrequency; }},
    {"DDS_FrequencyWord:%12d", [](const P& Par, const I&) -> int64_t { return Par.DDS_FrequencyWord; }},
    {"Divider_T5:              %5d", [](const P& Par, const I&) -> int64_t { return Par.Divider_T5; }},
    {"Divider_Final:           %5d", [](const P& Par, const I&) -> int64_t { return Par.Divider_Final; }},
    {"PMSZeroAveragefactor:       %5.2f", nullptr, [](const P& Par) { return Par.PMSZeroAverageFactor; }},
    {"CompassScale:            %5d", [](const P& Par, const I&) -> int64_t { return Par.CompassScale; }},
    {"****************************************"},
};

}  // namespace

std::vector<std::string> ParameterListing(const TParameterSet& Parameters, const TProcessImage& Image) {
  std::vector<std::string> Lines;
  // Each entry yields exactly one line, so the table's size is the final size.
  Lines.reserve(std::size(Listing));
  for (const TListingLine& Line : Listing) {
    // The integer getter takes precedence, then the real getter, then plain text.
    if (Line.Integer)
      Lines.push_back(FormatInteger(Line.Format, Line.Integer(Parameters, Image)));
    else if (Line.Real)
      Lines.push_back(FormatReal(Line.Format, Line.Real(Parameters)));
    else
      Lines.emplace_back(Line.Format);
  }
  return Lines;
}
