#pragma once
// The parameter set described once, one row per variable: its width, default, text field,
// display format, line of "Parameters.txt" and whether the command message carries it. The
// defaults, the filling and reading of the fields, the file and its checks are all derived from
// these rows, in their order: the order of the fields is the order of the file, with the
// frequency word (not stored) between the crystal frequency and divider T5.

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "model/form_main.h"
#include "model/parameter_set.h"

enum class TParamWidth {
  U16,   // unsigned 16-bit, 0..65535
  U32,   // unsigned 32-bit, held to 0..2147483647
  Real,  // 64-bit float
  Bool,
  Mode,  // 32-bit enumeration, 0..3
};

using TParamVariable = std::variant<uint16_t TParameterSet::*, uint32_t TParameterSet::*, double TParameterSet::*,
                                    bool TParameterSet::*, TDrive_SyncMode TParameterSet::*,
                                    TRimSyncMode TParameterSet::*, TAmplitudeControlMode TParameterSet::*>;

struct TParameterDef {
  const char* Name = "";
  TParamWidth Width = TParamWidth::U16;
  TParamVariable Variable{};
  std::optional<double> Default{};                     // set by "Defaults"; none for the modes and switches
  TTextField TFormMain::*Field = nullptr;              // the field that shows it
  const char* Format = "";                             // printf form of the field ("%5d", "%5.2f")
  bool ReadFromField = false;                          // taken over from the field by "Change Parms"
  int FileLine = 0;                                    // line of Parameters.txt, 0 when not stored
  bool Sent = false;                                   // carried by every command message
  TCheckBox TFormMain::*CheckBox = nullptr;            // a flag the file sets through its check box
  int32_t TParameterSet::*Temp = nullptr;              // a mode: the companion its file line is read into
  std::array<TRadioButton TFormMain::*, 4> Buttons{};  // a mode: the radio button of each value
};

const std::vector<TParameterDef>& ParameterTable();
inline constexpr int ParameterFileLines = 27;

// Largest value a variable of this width takes from a field or the file (the smallest is 0).
int64_t MaxValue(TParamWidth Width);

// The value of an integer, flag or mode row as a number; a mode as its ordinal, a flag as 0 or 1.
int64_t IntegerValue(const TParameterSet& Parameters, const TParameterDef& Row);
// Stores Value (already inside 0..MaxValue) into an integer, flag or mode row.
void SetIntegerValue(TParameterSet& Parameters, const TParameterDef& Row, int64_t Value);
double RealValue(const TParameterSet& Parameters, const TParameterDef& Row);
void SetRealValue(TParameterSet& Parameters, const TParameterDef& Row, double Value);
// Every row that has a default takes it.
void SetDefaultValues(TParameterSet& Parameters);
