/*
 * Holds the one table of parameter rows and gives typed access to the variable each row points at.
 * Every row keeps a pointer to a member of TParameterSet inside a variant. The accessors below use
 * std::visit or std::get_if to reach that member whatever its type, so callers can walk the table
 * with plain int64_t and double values. The table is built on the first call of ParameterTable and
 * the same rows are returned ever after. SetDefaultValues walks those rows in order and writes
 * each default through the accessors.
 */
#include "model/parameter_table.h"

#include <type_traits>

namespace {

using P = TParameterSet;
using F = TFormMain;
using W = TParamWidth;

std::vector<TParameterDef> BuildTable() {
  // A mode row's Buttons are indexed by the mode's ordinal. RimSyncMode and AmplitudeControlMode
  // have nullptr at index 3, because value 3 has no radio button.
  return {
      {.Name = "Drive_SyncMode",
       .Width = W::Mode,
       .Variable = &P::Drive_SyncMode,
       .FileLine = 1,
       .Sent = true,
       .Temp = &P::TempDrive_SyncMode,
       .Buttons = {&F::RBSyncCharron, &F::RBSyncCenter_Mag, &F::RBSyncCenter_Cap, &F::RBSyncResonance}},
      // Drive pulse
      {.Name = "Drive_Position",
       .Width = W::U16,
       .Variable = &P::Drive_Position,
       .Default = 650,
       .Field = &F::TbxDrive_Position,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 2,
       .Sent = true},
      {.Name = "Drive_Width",
       .Width = W::U16,
       .Variable = &P::Drive_Width,
       .Default = 40,
       .Field = &F::TbxDrive_Width,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 3,
       .Sent = true},
      {.Name = "Drive_MaximalCurrent",
       .Width = W::U16,
       .Variable = &P::Drive_MaximalCurrent,
       .Default = 800,
       .Field = &F::TbxDrive_MaximalCurrent,
       .Format = "%4d",
       .ReadFromField = true,
       .FileLine = 4,
       .Sent = true},
      {.Name = "Drive_MinimalCurrent",
       .Width = W::U16,
       .Variable = &P::Drive_MinimalCurrent,
       .Default = 200,
       .Field = &F::TbxDrive_MinimalCurrent,
       .Format = "%4d",
       .ReadFromField = true,
       .FileLine = 5,
       .Sent = true},
      // Centre-pass detection
      {.Name = "EnableDetectorCenterPass_Mag",
       .Width = W::Bool,
       .Variable = &P::EnableDetectorCenterPass_Mag,
       .FileLine = 6,
       .Sent = true,
       .CheckBox = &F::CbxEnableDetectorCenterPass_Mag},
      {.Name = "EnableDetectorCenterPass_Cap",
       .Width = W::Bool,
       .Variable = &P::EnableDetectorCenterPass_Cap,
       .FileLine = 7,
       .Sent = true,
       .CheckBox = &F::CbxEnableDetectorCenterPass_Cap},
      {.Name = "TStartLookForCenter_Mag",
       .Width = W::U16,
       .Variable = &P::TStartLookForCenter_Mag,
       .Default = 40000,
       .Field = &F::TbxTStartLookForCenter_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 8,
       .Sent = true},
      {.Name = "TMissedCenter_Mag",
       .Width = W::U16,
       .Variable = &P::TMissedCenter_Mag,
       .Default = 45000,
       .Field = &F::TbxTMissedCenter_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 9,
       .Sent = true},
      {.Name = "TStartLookForCenter_Cap",
       .Width = W::U16,
       .Variable = &P::TStartLookForCenter_Cap,
       .Default = 14200,
       .Field = &F::TbxTStartLookForCenter_Cap,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 10,
       .Sent = true},
      {.Name = "TMissedCenter_Cap",
       .Width = W::U16,
       .Variable = &P::TMissedCenter_Cap,
       .Default = 22000,
       .Field = &F::TbxTMissedCenter_Cap,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 11,
       .Sent = true},
      // Rim-pass detection
      {.Name = "RimSyncMode",
       .Width = W::Mode,
       .Variable = &P::RimSyncMode,
       .FileLine = 12,
       .Sent = true,
       .Temp = &P::TempRimSyncMode,
       .Buttons = {&F::RBRimSyncByNone, &F::RBRimSyncByCenter_Mag, &F::RBRimSyncByCenter_Cap, nullptr}},
      {.Name = "TStartLookForRim1_Mag",
       .Width = W::U16,
       .Variable = &P::TStartLookForRim1_Mag,
       .Default = 8500,
       .Field = &F::TbxTStartLookForRim1_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 13,
       .Sent = true},
      {.Name = "TMissedRim1_Mag",
       .Width = W::U16,
       .Variable = &P::TMissedRim1_Mag,
       .Default = 10000,
       .Field = &F::TbxTMissedRim1_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 14,
       .Sent = true},
      {.Name = "TStartLookForRim2_Mag",
       .Width = W::U16,
       .Variable = &P::TStartLookForRim2_Mag,
       .Default = 30000,
       .Field = &F::TbxTStartLookForRim2_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 15,
       .Sent = true},
      {.Name = "TMissedRim2_Mag",
       .Width = W::U16,
       .Variable = &P::TMissedRim2_Mag,
       .Default = 35000,
       .Field = &F::TbxTMissedRim2_Mag,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 16,
       .Sent = true},
      // Amplitude control
      {.Name = "AmplitudeControlMode",
       .Width = W::Mode,
       .Variable = &P::AmplitudeControlMode,
       .FileLine = 17,
       .Sent = true,
       .Temp = &P::TempAmplitudeControlMode,
       .Buttons = {&F::RBUseNoAmplitudeControl, &F::RBUseRimMagForAmplitudeControl,
                   &F::RBUseCenterCapForAmplitudeControl, nullptr}},
      {.Name = "SetPoint_Amplitude_mm",
       .Width = W::U16,
       .Variable = &P::SetPoint_Amplitude_mm,
       .Default = 230,
       .Field = &F::TbxSetPoint_Amplitude_mm,
       .Format = "%4d",
       .ReadFromField = true,
       .FileLine = 18},
      {.Name = "RimCoilRadius_mm",
       .Width = W::U16,
       .Variable = &P::RimCoilRadius_mm,
       .Default = 150,
       .Field = &F::TbxRimCoilRadius_mm,
       .Format = "%4d",
       .ReadFromField = true,
       .FileLine = 19},
      {.Name = "CenterElectrodeRadius_mm",
       .Width = W::Real,
       .Variable = &P::CenterElectrodeRadius_mm,
       .Default = 35.0,
       .Field = &F::TbxCenterElectrodeRadius_mm,
       .Format = "%5.2f",
       .ReadFromField = true,
       .FileLine = 20},
      {.Name = "CenterTarget_Cap_Ticks",
       .Width = W::U16,
       .Variable = &P::CenterTarget_Cap_Ticks,
       .Default = 35,
       .Field = &F::TbxTargetAmplitudeCenterWidth_Cap_ticks,
       .Format = "%4d",
       .ReadFromField = true,
       .FileLine = 21},
      {.Name = "CalibrateEllipseAxis_mm",
       .Width = W::Real,
       .Variable = &P::CalibrateEllipseAxis_mm,
       .Default = 1000.0,
       .Field = &F::TbxCalibrateEllipseAxis_mm,
       .Format = "%7.2f",
       .ReadFromField = true,
       .FileLine = 22},
      // Resonance drive clock chain
      {.Name = "DDS_XtalFrequency",
       .Width = W::U32,
       .Variable = &P::DDS_XtalFrequency,
       .Default = 25000000,
       .Field = &F::TbxDDS_XtalFrequency,
       .Format = "%10d",
       .ReadFromField = true,
       .FileLine = 23},
      {.Name = "DDS_FrequencyWord",
       .Width = W::U32,
       .Variable = &P::DDS_FrequencyWord,
       .Default = 4992905,
       .Field = &F::TbxDDS_FrequencyWord,
       .Format = "%10d",
       .Sent = true},
      {.Name = "Divider_T5",
       .Width = W::U16,
       .Variable = &P::Divider_T5,
       .Default = 46500,
       .Field = &F::TbxDivider_T5,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 24,
       .Sent = true},
      {.Name = "Divider_Final",
       .Width = W::U16,
       .Variable = &P::Divider_Final,
       .Default = 20,
       .Field = &F::TbxDivider_Final,
       .Format = "%5d",
       .ReadFromField = true,
       .FileLine = 25,
       .Sent = true},
      // Position sensing and compass
      {.Name = "PMSZeroAverageFactor",
       .Width = W::Real,
       .Variable = &P::PMSZeroAverageFactor,
       .Default = 0.1,
       .Field = &F::TbxPMSZeroAverageFactor,
       .Format = "%4.2f",
       .ReadFromField = true,
       .FileLine = 26},
      {.Name = "CompassScale",
       .Width = W::U16,
       .Variable = &P::CompassScale,
       .Default = 320,
       .Field = &F::TbxCompassScale,
       .Format = "%3d",
       .ReadFromField = true,
       .FileLine = 27},
      // Set by the rim sync mode's radio buttons only
      {.Name = "EnableDetectorRimPass_Mag", .Width = W::Bool, .Variable = &P::EnableDetectorRimPass_Mag, .Sent = true},
  };
}

}  // namespace

const std::vector<TParameterDef>& ParameterTable() {
  // A function-local static is initialised once, on first use, and the language makes that
  // initialisation thread-safe. Every caller gets a reference to the same vector, so references to
  // its rows stay valid until the program ends.
  static const std::vector<TParameterDef> Table = BuildTable();
  return Table;
}

// The limit belongs to the width, not to the variable. For example, Drive_MaximalCurrent is U16
// and may take up to 65535 here, even though its currents are on a 0..1023 scale.
int64_t MaxValue(TParamWidth Width) {
  switch (Width) {
    case TParamWidth::U16:
      return 65535;
    case TParamWidth::U32:
      // U32 rows are held to the signed 32-bit maximum, not 4294967295.
      return 2147483647;
    case TParamWidth::Bool:
      return 1;
    case TParamWidth::Mode:
      return 3;
    case TParamWidth::Real:
      break;
  }
  // Real rows have no integer limit and come out as 0 here. So does any width value outside the
  // enumeration.
  return 0;
}

int64_t IntegerValue(const TParameterSet& Parameters, const TParameterDef& Row) {
  // std::visit calls the lambda with the member pointer of the exact type the row holds. Each
  // branch is therefore compiled for that type alone.
  return std::visit(
      [&](auto Member) -> int64_t {
        using TValue = std::remove_cvref_t<decltype(Parameters.*Member)>;
        // A real row reads as 0 here rather than as its truncated value. Use RealValue for those
        // rows.
        if constexpr (std::is_same_v<TValue, double>)
          return 0;
        else
          return static_cast<int64_t>(Parameters.*Member);
      },
      Row.Variable);
}

void SetIntegerValue(TParameterSet& Parameters, const TParameterDef& Row, int64_t Value) {
  // A real row is left unchanged.
  std::visit(
      [&](auto Member) {
        using TValue = std::remove_cvref_t<decltype(Parameters.*Member)>;
        // A flag takes any non-zero value as true, so 2 stores true.
        if constexpr (std::is_same_v<TValue, bool>)
          Parameters.*Member = Value != 0;
        else if constexpr (!std::is_same_v<TValue, double>)
          Parameters.*Member = static_cast<TValue>(Value);
      },
      Row.Variable);
}

double RealValue(const TParameterSet& Parameters, const TParameterDef& Row) {
  // get_if yields a pointer to the stored member pointer only when the row is real. The extra *
  // dereferences that pointer before .* applies it.
  if (const auto Member = std::get_if<double TParameterSet::*>(&Row.Variable)) return Parameters.**Member;
  // Integer, flag and mode rows widen to double. For example, Drive_Position 650 gives 650.0 and a
  // true flag gives 1.0.
  return static_cast<double>(IntegerValue(Parameters, Row));
}

void SetRealValue(TParameterSet& Parameters, const TParameterDef& Row, double Value) {
  // Writing to a row that is not real does nothing and reports nothing.
  if (const auto Member = std::get_if<double TParameterSet::*>(&Row.Variable)) Parameters.** Member = Value;
}

void SetDefaultValues(TParameterSet& Parameters) {
  // Rows run in table order. Each default is written only into its own variable, so the order does
  // not change the result.
  for (const TParameterDef& Row : ParameterTable()) {
    // Modes, switches and EnableDetectorRimPass_Mag have no default and keep whatever they held
    // before the call.
    if (!Row.Default) continue;
    // A default is held as a double and becomes an integer by cast. For example, 25000000.0 gives
    // 25000000 for DDS_XtalFrequency and 46500.0 gives 46500 for Divider_T5. Both lie inside their
    // width's limit.
    if (Row.Width == TParamWidth::Real)
      SetRealValue(Parameters, Row, *Row.Default);
    else
      SetIntegerValue(Parameters, Row, static_cast<int64_t>(*Row.Default));
  }
}
