#pragma once
// The controller's EEPROM, kept in a text file of its own: one "Name Value" line per setting
// plus the DDS word in use. A restarted controller reads it back; what the file lacks, or holds
// in a form it cannot read, keeps the factory setting.

#include <cstdint>
#include <string>

#include "sim/controller_settings.h"

struct TEepromImage {
  TControllerSettings Settings;
  uint32_t DDS_FrequencyWordInUse = TControllerSettings{}.DDS_FrequencyWord;

  bool operator==(const TEepromImage&) const = default;
};

// The image stored at Path; the factory image when Path is empty or the file is missing.
TEepromImage LoadEepromImage(const std::string& Path);

// Replaces the file at Path with Image (written beside it, then renamed over it). False when it
// cannot be written; an empty Path keeps nothing and succeeds.
bool SaveEepromImage(const std::string& Path, const TEepromImage& Image);

// The file's text for Image, and Image read back from a text.
std::string EepromText(const TEepromImage& Image);
TEepromImage EepromFromText(const std::string& Text);
