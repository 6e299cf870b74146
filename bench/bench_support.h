#pragma once
// What several benchmarks need around the code they measure: Qt's application object and files
// written from generated text.

#include <filesystem>
#include <string_view>

// Text, images and the console's window need the Qt application object: one for the whole
// benchmark program, made at the first call unless the program has one already.
void EnsureGuiApplication();

// Writes Text as the whole file at Path; false when the file cannot be written.
bool WriteTextFile(const std::filesystem::path& Path, std::string_view Text);
