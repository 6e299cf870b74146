/*
 * Reads and writes a pendulum twin as JSON, and turns a twin into the simulator's controller
 * options. Three tables drive both directions: ValueFields ties each fitted value to its TTwin
 * member and allowed range, ModeFields ties each mode setting to four words, and DriveFields
 * reaches flags and whole-number settings through generated getter and setter functions. Parse
 * checks the text, then walks the values, the text fields, tick_us and the drive block through one
 * TReader, which keeps the error naming the file and field. Out is assigned only after every step
 * has passed. TwinJson walks the same tables to write the file, and ReadTwinFile loads a file's
 * bytes and hands them to Parse.
 */
#include "sim/twin_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "model/controller_tick.h"

namespace {
namespace TwinFile {

using TJson = nlohmann::ordered_json;
// Serves both as the open upper bound in ValueFields and as the marker InRange tests to word its
// message as "not above" instead of a range.
constexpr double Infinite = std::numeric_limits<double>::infinity();

// A value of the twin: its name in the file and the range a real pendulum can have. Times must
// lie above Min; the others within [Min, Max].
struct TValueField {
  const char* Name;
  // A pointer to the TTwin member, so a single table serves reading, writing and TwinValueNames.
  TTwinValue TTwin::*Member;
  double Min, Max;
  // When true the lower bound is excluded: damping_time_s rejects 0 but accepts 0.001.
  bool AboveMin = false;
};

// The order here is the order Parse checks the fields in, so the first bad field is the one
// reported, and the key order of the written file, since TJson keeps insertion order.
const TValueField ValueFields[] = {
    {"latitude_deg", &TTwin::LatitudeDeg, -90, 90},
    {"period_s", &TTwin::PeriodS, 1, 30},
    {"period_ppm_per_k", &TTwin::PeriodPpmPerK, -1000, 1000},
    {"temperature_c", &TTwin::TemperatureC, -60, 80},
    {"amplitude_mm", &TTwin::AmplitudeMm, 1, 2000},
    {"damping_time_s", &TTwin::DampingTimeS, 0, Infinite, true},
    {"anisotropy_ppm", &TTwin::AnisotropyPpm, 0, 10000},
    {"stiff_axis_deg", &TTwin::StiffAxisDeg, -360, 360},
    {"ellipse_damping_s", &TTwin::EllipseDampingS, 0, Infinite, true},
    {"ring_time_s", &TTwin::RingTimeS, 0, Infinite, true},
    {"maximal_current_share", &TTwin::MaximalCurrentShare, 0, 1},
    {"drive_accel_per_current", &TTwin::DriveAccelPerCurrent, 0, 1},
    {"azimuth_deg", &TTwin::AzimuthDeg, -360, 360},
    {"minor_axis_mm", &TTwin::MinorAxisMm, -2000, 2000},
};

// A field of the drive's settings held as a whole number up to Max (a flag: 0 or 1).
struct TDriveField {
  const char* Name;
  // Inclusive upper bound for a number; flags carry 1 and are read as booleans instead.
  uint32_t Max;
  bool Flag;
  uint32_t (*Get)(const TControllerSettings&);
  void (*Set)(TControllerSettings&, uint32_t);
};

// Reads a setting through its member pointer and widens it to uint32_t, so members of any integer
// type fit one table.
template <auto Member>
uint32_t DriveGet(const TControllerSettings& S) {
  return static_cast<uint32_t>(S.*Member);
}

// Casts back to the member's own type; Drive has already checked the number against the field's
// Max.
template <auto Member>
void DriveSet(TControllerSettings& S, uint32_t Value) {
  using TValue = std::remove_reference_t<decltype(S.*Member)>;
  S.*Member = static_cast<TValue>(Value);
}

// Most words allow 0..65535; the DDS frequency word passes 0xFFFFFFFF to take the full 32 bits.
template <auto Member>
constexpr TDriveField Word(const char* Name, uint32_t Max = 65535) {
  return {Name, Max, false, &DriveGet<Member>, &DriveSet<Member>};
}

template <auto Member>
constexpr TDriveField Flag(const char* Name) {
  return {Name, 1, true, &DriveGet<Member>, &DriveSet<Member>};
}

// The modes, each a word for each of its four values.
struct TModeField {
  const char* Name;
  // A word's index is the value stored: for rim_sync, "center_cap" is 2.
  const char* Words[4];
  uint32_t (*Get)(const TControllerSettings&);
  void (*Set)(TControllerSettings&, uint32_t);
};

template <auto Member>
constexpr TModeField Mode(const char* Name, const char* W0, const char* W1, const char* W2, const char* W3) {
  return {Name, {W0, W1, W2, W3}, &DriveGet<Member>, &DriveSet<Member>};
}

using S = TControllerSettings;
constexpr TModeField ModeFields[] = {
    Mode<&S::Drive_SyncMode>("drive_sync", "charron_ring", "center_mag", "center_cap", "resonance"),
    Mode<&S::RimSyncMode>("rim_sync", "none", "center_mag", "center_cap", "tbd"),
    Mode<&S::AmplitudeControlMode>("amplitude_control", "none", "rim_mag", "center_cap", "tbd"),
};

constexpr TDriveField DriveFields[] = {
    Flag<&S::EnableDetectorCenterPass_Mag>("enable_detector_center_pass_mag"),
    Flag<&S::EnableDetectorCenterPass_Cap>("enable_detector_center_pass_cap"),
    Flag<&S::EnableDetectorRimPass_Mag>("enable_detector_rim_pass_mag"),
    Flag<&S::ForceMaximalDriveCurrent>("force_maximal_drive_current"),
    Flag<&S::ForceMinimalDriveCurrent>("force_minimal_drive_current"),
    Flag<&S::EnableDrive>("enable_drive"),
    Word<&S::TStartLookForCenter_Mag>("t_start_look_for_center_mag"),
    Word<&S::TMissedCenter_Mag>("t_missed_center_mag"),
    Word<&S::TStartLookForCenter_Cap>("t_start_look_for_center_cap"),
    Word<&S::TMissedCenter_Cap>("t_missed_center_cap"),
    Word<&S::TStartLookForRim1_Mag>("t_start_look_for_rim1_mag"),
    Word<&S::TMissedRim1_Mag>("t_missed_rim1_mag"),
    Word<&S::TStartLookForRim2_Mag>("t_start_look_for_rim2_mag"),
    Word<&S::TMissedRim2_Mag>("t_missed_rim2_mag"),
    Word<&S::SetPoint_Amplitude_Ticks>("set_point_amplitude_ticks"),
    Word<&S::TDrive_Start>("t_drive_start"),
    Word<&S::TDrive_Stop>("t_drive_stop"),
    Word<&S::Drive_MinimalCurrent>("drive_minimal_current"),
    Word<&S::Drive_MaximalCurrent>("drive_maximal_current"),
    Word<&S::DDS_FrequencyWord>("dds_frequency_word", 0xFFFFFFFFu),
    Word<&S::Divider_T5>("divider_t5"),
    Word<&S::Divider_Final>("divider_final"),
};

// Non-finite numbers, such as the NaN of an unknown value or stderr, are written as null, since
// JSON has no NaN; reading takes a null value as missing.
TJson Figure(double V) {
  return std::isfinite(V) ? TJson(V) : TJson(nullptr);
}

// Prints range bounds compactly for error messages: 2000 as "2000", 0.5 as "0.5".
std::string Number(double V) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%.10g", V);
  return Text;
}

// Reading one file: the errors name the file (File) and the field.
class TReader {
 public:
  explicit TReader(std::string File) : FFile(std::move(File)) {}

  // Returns false so callers can write return Fail(...); only the latest error is kept.
  bool Fail(const std::string& Field, const std::string& What) {
    FError = FFile + ": " + Field + ": " + What;
    return false;
  }
  const std::string& Error() const { return FError; }

  // Accepts three shapes: an absent key (missing, "not in the file"), a bare number (value alone,
  // no stderr or source), or an object with value, stderr, source and missing. Out is reset first
  // so nothing from an earlier value is left behind.
  bool Value(const TJson& Root, const TValueField& F, TTwinValue& Out) {
    Out = TTwinValue();
    const auto Found = Root.find(F.Name);
    if (Found == Root.end()) {
      Out.Missing = "not in the file";
      return true;
    }
    const TJson& J = *Found;
    if (J.is_number()) return InRange(F, J, Out);  // a bare number: the value alone
    if (!J.is_object()) return Fail(F.Name, "not a number");
    const std::string Name = F.Name;
    // Both text keys are checked before either is read: null is allowed, any other non-text is an
    // error.
    for (const char* Text : {"source", "missing"}) {
      const auto T = J.find(Text);
      if (T != J.end() && !T->is_null() && !T->is_string()) return Fail(Name + "." + Text, "not a text");
    }
    if (const auto T = J.find("source"); T != J.end() && T->is_string()) Out.Source = T->get<std::string>();
    if (const auto E = J.find("stderr"); E != J.end() && !E->is_null()) {
      if (!E->is_number()) return Fail(Name + ".stderr", "not a number");
      Out.StdErr = E->get<double>();
      // The negated test rejects any value that fails the comparison, NaN included.
      if (!(Out.StdErr >= 0)) return Fail(Name + ".stderr", E->dump() + " is below 0");
    }
    const auto V = J.find("value");
    // The reason comes from a non-empty "missing" text, else tells an absent key from an explicit
    // null; stderr is reset so an unknown value never carries one.
    if (V == J.end() || V->is_null()) {
      const auto M = J.find("missing");
      Out.Missing = M != J.end() && M->is_string() && !M->get<std::string>().empty() ? M->get<std::string>()
                    : V == J.end()                                                   ? "not in the file"
                                                                                     : "no value given";
      Out.StdErr = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (!V->is_number()) return Fail(Name, "not a number");
    return InRange(F, *V, Out);
  }

  // An absent or null drive block keeps the factory settings and records "drive" once; otherwise
  // each absent key keeps its default and is recorded as "drive.<name>".
  bool Drive(const TJson& Root, TControllerSettings& Out, std::vector<std::string>& Defaulted) {
    Out = TControllerSettings();
    const auto Found = Root.find("drive");
    if (Found == Root.end() || Found->is_null()) {
      Defaulted.push_back("drive");
      return true;
    }
    if (!Found->is_object()) return Fail("drive", "not an object");
    const TJson& J = *Found;
    for (const TModeField& F : ModeFields) {
      const std::string Name = std::string("drive.") + F.Name;
      const auto M = J.find(F.Name);
      if (M == J.end()) {
        Defaulted.push_back(Name);
        continue;
      }
      if (!M->is_string()) return Fail(Name, "not a text");
      const std::string Text = M->get<std::string>();
      const auto W = std::find_if(std::begin(F.Words), std::end(F.Words), [&](const char* W) { return Text == W; });
      if (W == std::end(F.Words))
        return Fail(Name, M->dump(-1, ' ', false, TJson::error_handler_t::replace) + " is not one of " + F.Words[0] +
                              ", " + F.Words[1] + ", " + F.Words[2] + ", " + F.Words[3]);
      F.Set(Out, static_cast<uint32_t>(W - std::begin(F.Words)));
    }
    for (const TDriveField& F : DriveFields) {
      const std::string Name = std::string("drive.") + F.Name;
      const auto M = J.find(F.Name);
      if (M == J.end()) {
        Defaulted.push_back(Name);
        continue;
      }
      if (F.Flag) {
        if (!M->is_boolean()) return Fail(Name, "not true or false");
        F.Set(Out, M->get<bool>() ? 1 : 0);
        continue;
      }
      if (!M->is_number()) return Fail(Name, "not a number");
      const double D = M->get<double>();
      // Rejects fractions such as 3.5 before the range test, so the cast below never truncates.
      if (D != std::floor(D)) return Fail(Name, M->dump() + " is not a whole number");
      if (!(D >= 0 && D <= F.Max)) return Fail(Name, M->dump() + " is beyond 0.." + std::to_string(F.Max));
      F.Set(Out, static_cast<uint32_t>(D));
    }
    return true;
  }

 private:
  // Applies the field's bounds, exclusive at Min when AboveMin is set, and names the value as
  // written in the file in any error.
  bool InRange(const TValueField& F, const TJson& V, TTwinValue& Out) {
    const double D = V.get<double>();
    if (F.AboveMin ? !(D > F.Min && D <= F.Max) : !(D >= F.Min && D <= F.Max)) {
      const std::string Range =
          F.Max == Infinite ? "is not above " + Number(F.Min) : "is beyond " + Number(F.Min) + ".." + Number(F.Max);
      return Fail(F.Name, V.dump() + " " + Range);
    }
    Out.Value = D;
    Out.Missing.clear();
    return true;
  }

  std::string FFile;
  std::string FError;
};

bool Parse(std::string_view Text, TTwin& Out, std::string& Error, const std::string& File) {
  TReader Reader(File);
  // Text of only spaces, tabs and line breaks gets its own message instead of a parse error at its
  // end.
  if (Text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    Error = File + ": the file is empty";
    return false;
  }
  TJson Root;
  try {
    Root = TJson::parse(Text.begin(), Text.end());
  } catch (const TJson::parse_error& E) {
    // The parser counts the end of the text as one byte more.
    Error = E.byte > Text.size() ? File + ": not JSON: cut short at byte " + std::to_string(Text.size())
                                 : File + ": not JSON: a syntax error at byte " + std::to_string(E.byte);
    return false;
  } catch (const TJson::exception&) {
    Error = File + ": not JSON: a number beyond what a double holds";
    return false;
  }
  if (!Root.is_object()) {
    Error = File + ": not a JSON object";
    return false;
  }
  // Built in a local so Out keeps its old contents when any step fails.
  TTwin Twin;
  for (const TValueField& F : ValueFields) {
    if (!Reader.Value(Root, F, Twin.*F.Member)) {
      Error = Reader.Error();
      return false;
    }
  }
  // Both are optional: absent or null leaves the text empty.
  for (const auto& [Name, Member] : {std::pair{"note", &TTwin::Note}, std::pair{"state_time", &TTwin::StateTime}}) {
    const auto Found = Root.find(Name);
    if (Found == Root.end() || Found->is_null()) continue;
    if (!Found->is_string()) {
      Reader.Fail(Name, "not a text");
      Error = Reader.Error();
      return false;
    }
    Twin.*Member = Found->get<std::string>();
  }
  // Without tick_us the twin keeps its default of 100 us and the name goes to Defaulted.
  if (const auto Tick = Root.find("tick_us"); Tick == Root.end() || Tick->is_null()) {
    Twin.Defaulted.push_back("tick_us");
  } else {
    if (!Tick->is_number()) {
      Reader.Fail("tick_us", "not a number");
      Error = Reader.Error();
      return false;
    }
    const double D = Tick->get<double>();
    // The floor test runs first, so 99.5 is rejected instead of being cut to 99 by the cast.
    if (D != std::floor(D) || !ControllerTickOffered(static_cast<int>(D))) {
      Reader.Fail("tick_us", Tick->dump() + " is not a tick length the controller offers (" +
                                 std::string(ControllerTicksText) + " us)");
      Error = Reader.Error();
      return false;
    }
    Twin.TickMicroseconds = static_cast<int>(D);
  }
  if (!Reader.Drive(Root, Twin.Drive, Twin.Defaulted)) {
    Error = Reader.Error();
    return false;
  }
  Out = std::move(Twin);
  return true;
}

}  // namespace TwinFile
}  // namespace

// Known exactly when finite: the NaN default and a value read as null both count as unknown.
bool TTwinValue::Known() const {
  return std::isfinite(Value);
}

std::vector<TTwinValueName> TwinValueNames() {
  std::vector<TTwinValueName> Names;
  for (const TwinFile::TValueField& F : TwinFile::ValueFields) Names.push_back({F.Name, F.Member});
  return Names;
}

// Every value is written as an object with value, stderr and source; missing is added only for an
// unknown value, as "unknown" when no reason is held. Defaulted is not written.
std::string TwinJson(const TTwin& Twin) {
  using namespace TwinFile;
  TJson J;
  J["note"] = Twin.Note;
  for (const TValueField& F : ValueFields) {
    const TTwinValue& V = Twin.*F.Member;
    TJson& Item = J[F.Name];
    Item["value"] = Figure(V.Value);
    Item["stderr"] = Figure(V.StdErr);
    Item["source"] = V.Source;
    if (!V.Known()) Item["missing"] = V.Missing.empty() ? std::string("unknown") : V.Missing;
  }
  J["tick_us"] = Twin.TickMicroseconds;
  J["state_time"] = Twin.StateTime;
  TJson& D = J["drive"];
  // Masking with 3 keeps the index within the four words whatever the setting holds.
  for (const TModeField& F : ModeFields) D[F.Name] = F.Words[F.Get(Twin.Drive) & 3u];
  for (const TDriveField& F : DriveFields) {
    if (F.Flag) {
      D[F.Name] = F.Get(Twin.Drive) != 0;
    } else {
      D[F.Name] = F.Get(Twin.Drive);
    }
  }
  return J.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

// Errors name the text "twin.json", as there is no path.
bool ParseTwinJson(std::string_view Text, TTwin& Out, std::string& Error) {
  return TwinFile::Parse(Text, Out, Error, "twin.json");
}

bool ReadTwinFile(const std::string& Path, TTwin& Out, std::string& Error) {
  std::error_code Ec;
  // A folder gets its own message before any attempt to open it.
  if (std::filesystem::is_directory(Path, Ec)) {
    Error = Path + ": a folder, not a twin file";
    return false;
  }
  // Cleared so a stale errno is not reported; EIO stands in when the stream failed without setting
  // it.
  errno = 0;
  std::ifstream In(Path, std::ios::binary);
  if (!In) {
    Error = Path + ": cannot be read: " + std::strerror(errno ? errno : EIO);
    return false;
  }
  std::string Text;
  // Reads in 64 KiB chunks; the loop also keeps the last partial chunk, on which read fails but
  // gcount is above zero.
  char Buffer[65536];
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) Text.append(Buffer, static_cast<size_t>(In.gcount()));
  // bad() marks a read error, as opposed to the end of the file that stops the loop.
  if (In.bad()) {
    Error = Path + ": cannot be read: " + std::strerror(errno ? errno : EIO);
    return false;
  }
  return TwinFile::Parse(Text, Out, Error, Path);
}

TBobControllerOptions TwinControllerOptions(const TTwin& Twin, std::vector<std::string>* Ideal) {
  TBobControllerOptions O;
  TPendulumOptions& P = O.Pendulum;
  // Each value the simulator takes, scaled; a missing one keeps the ideal pendulum's (a round
  // support, no ring, a rod whose length ignores the temperature, the defaults otherwise).
  const auto Take = [Ideal](const char* Name, const TTwinValue& V, double& To, double Scale = 1) {
    // Only finite values are taken; an unknown one leaves the option's default and, when Ideal is
    // given, adds its name there.
    if (V.Known()) {
      To = V.Value * Scale;
    } else if (Ideal) {
      Ideal->push_back(Name);
    }
  };
  Take("latitude_deg", Twin.LatitudeDeg, P.LatitudeDeg);
  Take("period_s", Twin.PeriodS, P.PeriodSeconds);
  // The period grows with the square root of the rod's length: the rod twice as fast.
  Take("period_ppm_per_k", Twin.PeriodPpmPerK, P.ExpansionPpmPerK, 2);
  Take("temperature_c", Twin.TemperatureC, P.ReferenceTemperatureC);
  Take("amplitude_mm", Twin.AmplitudeMm, P.AmplitudeMm);
  Take("damping_time_s", Twin.DampingTimeS, P.DampingTimeSeconds);
  Take("anisotropy_ppm", Twin.AnisotropyPpm, P.AnisotropyPpm);
  Take("stiff_axis_deg", Twin.StiffAxisDeg, P.AnisotropyAzimuthDeg);
  Take("ring_time_s", Twin.RingTimeS, P.RingTimeSeconds);
  Take("drive_accel_per_current", Twin.DriveAccelPerCurrent, O.DriveAccelPerCurrent);
  Take("azimuth_deg", Twin.AzimuthDeg, P.AzimuthDeg);
  Take("minor_axis_mm", Twin.MinorAxisMm, P.EllipseMm);
  // Copied unconditionally, since the twin always holds a tick, read or default.
  O.TickMicroseconds = Twin.TickMicroseconds;
  return O;
}
