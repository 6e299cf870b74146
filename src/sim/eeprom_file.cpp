/*
 * Stores the controller's EEPROM image as text and reads it back. One table, Fields, names every
 * setting with its largest allowed value and a getter and setter, and both EepromText and
 * EepromFromText walk it. A field added to the table is therefore written and read with no other
 * change. LoadEepromImage and SaveEepromImage add the file handling around those two.
 */
#include "sim/eeprom_file.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <type_traits>

namespace {

constexpr const char* Header = "precessa-bobsim EEPROM";

// Get and Set move each value as uint32_t, so bools, enums and 16-bit words share one form. Max
// bounds what Set may be given.
struct TEepromField {
  const char* Name;
  uint32_t Max;
  uint32_t (*Get)(const TEepromImage&);
  void (*Set)(TEepromImage&, uint32_t);
};

template <auto Member>
uint32_t GetSetting(const TEepromImage& E) {
  return static_cast<uint32_t>(E.Settings.*Member);
}

template <auto Member>
void SetSetting(TEepromImage& E, uint32_t Value) {
  using TValue = std::remove_reference_t<decltype(E.Settings.*Member)>;
  // The cast back keeps the value only because EepromFromText rejects values above Max. For
  // example, 70000 in a 16-bit field would otherwise wrap to 4464.
  E.Settings.*Member = static_cast<TValue>(Value);
}

template <auto Member>
constexpr TEepromField Setting(const char* Name, uint32_t Max) {
  return {Name, Max, &GetSetting<Member>, &SetSetting<Member>};
}

using S = TControllerSettings;
// DDS_FrequencyWordInUse sits beside Settings in TEepromImage, not in it, so it needs hand-written
// accessors instead of Setting.
constexpr TEepromField Fields[] = {
    Setting<&S::Drive_SyncMode>("Drive_SyncMode", 3),
    Setting<&S::RimSyncMode>("RimSyncMode", 3),
    Setting<&S::AmplitudeControlMode>("AmplitudeControlMode", 3),
    Setting<&S::EnableDetectorCenterPass_Mag>("EnableDetectorCenterPass_Mag", 1),
    Setting<&S::EnableDetectorCenterPass_Cap>("EnableDetectorCenterPass_Cap", 1),
    Setting<&S::EnableDetectorRimPass_Mag>("EnableDetectorRimPass_Mag", 1),
    Setting<&S::ForceMaximalDriveCurrent>("ForceMaximalDriveCurrent", 1),
    Setting<&S::ForceMinimalDriveCurrent>("ForceMinimalDriveCurrent", 1),
    Setting<&S::EnableDrive>("EnableDrive", 1),
    Setting<&S::TStartLookForCenter_Mag>("TStartLookForCenter_Mag", 65535),
    Setting<&S::TMissedCenter_Mag>("TMissedCenter_Mag", 65535),
    Setting<&S::TStartLookForCenter_Cap>("TStartLookForCenter_Cap", 65535),
    Setting<&S::TMissedCenter_Cap>("TMissedCenter_Cap", 65535),
    Setting<&S::TStartLookForRim1_Mag>("TStartLookForRim1_Mag", 65535),
    Setting<&S::TMissedRim1_Mag>("TMissedRim1_Mag", 65535),
    Setting<&S::TStartLookForRim2_Mag>("TStartLookForRim2_Mag", 65535),
    Setting<&S::TMissedRim2_Mag>("TMissedRim2_Mag", 65535),
    Setting<&S::SetPoint_Amplitude_Ticks>("SetPoint_Amplitude_Ticks", 65535),
    Setting<&S::TDrive_Start>("TDrive_Start", 65535),
    Setting<&S::TDrive_Stop>("TDrive_Stop", 65535),
    Setting<&S::Drive_MinimalCurrent>("Drive_MinimalCurrent", 65535),
    Setting<&S::Drive_MaximalCurrent>("Drive_MaximalCurrent", 65535),
    Setting<&S::DDS_FrequencyWord>("DDS_FrequencyWord", 0xFFFFFFFFu),
    Setting<&S::Divider_T5>("Divider_T5", 65535),
    Setting<&S::Divider_Final>("Divider_Final", 65535),
    {"DDS_FrequencyWordInUse", 0xFFFFFFFFu, [](const TEepromImage& E) { return E.DDS_FrequencyWordInUse; },
     [](TEepromImage& E, uint32_t V) { E.DDS_FrequencyWordInUse = V; }},
};

}  // namespace

std::string EepromText(const TEepromImage& Image) {
  // The header line holds a space, so EepromFromText reads it as a name that matches no field and
  // skips it.
  std::string Text = std::string(Header) + "\n";
  for (const TEepromField& F : Fields) Text += std::string(F.Name) + " " + std::to_string(F.Get(Image)) + "\n";
  return Text;
}

TEepromImage EepromFromText(const std::string& Text) {
  TEepromImage Image;
  std::istringstream In(Text);
  std::string Line;
  // Starts from the factory image, so a field with no usable line keeps its factory value. A later
  // line for the same name overrides an earlier one.
  while (std::getline(In, Line)) {
    // Drops a trailing carriage return so files with CRLF line ends still parse.
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t Space = Line.find(' ');
    if (Space == std::string::npos) continue;
    const std::string Name = Line.substr(0, Space);
    // Only the first space splits the line, so an extra space before the value makes from_chars
    // fail and the line is ignored.
    const std::string Value = Line.substr(Space + 1);
    for (const TEepromField& F : Fields) {
      if (Name != F.Name) continue;
      // Parsed as 64-bit so a value just above a 32-bit Max is seen as too large instead of
      // wrapping. A sign, trailing text or an overlong number also leaves the field unchanged.
      uint64_t V = 0;
      const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), V);
      if (Error == std::errc() && End == Value.data() + Value.size() && V <= F.Max) {
        F.Set(Image, static_cast<uint32_t>(V));
      }
    }
  }
  return Image;
}

TEepromImage LoadEepromImage(const std::string& Path) {
  // An empty path and a file that cannot be opened both give the factory image. A file that opens
  // always goes through EepromFromText, even when it is empty.
  if (Path.empty()) return TEepromImage{};
  std::ifstream In(Path, std::ios::binary);
  if (!In) return TEepromImage{};
  std::stringstream Text;
  Text << In.rdbuf();
  return EepromFromText(Text.str());
}

bool SaveEepromImage(const std::string& Path, const TEepromImage& Image) {
  if (Path.empty()) return true;
  // Writes to Path plus ".new" first, so the file at Path stays whole until the rename replaces
  // it.
  const std::string Temporary = Path + ".new";
  {
    std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
    if (!Out) return false;
    Out << EepromText(Image);
    Out.flush();
    // The flush makes write errors show before the stream closes. On failure the partial temporary
    // file is removed.
    if (!Out) {
      std::remove(Temporary.c_str());
      return false;
    }
  }
  // A failed rename leaves the old file in place and removes the temporary one.
  if (std::rename(Temporary.c_str(), Path.c_str()) != 0) {
    std::remove(Temporary.c_str());
    return false;
  }
  return true;
}
