#pragma once
// Appending one line to a log file the way every log of the console does it: the file is opened
// for appending (created when missing), the line written and the file closed again, so other
// programs can read it while the run goes on. A line is written whole or not at all: a write that
// stops part-way (a full disk, a file size limit) takes its part back, and the file never holds
// half a line.

#include <string>
#include <string_view>

// What became of one append: Error is 0 when the line is in the file, else the errno of the step
// that failed, which Step names ("Can't open log file", "Can't write log file", "Can't close log
// file").
struct TLineAppend {
  int Error = 0;
  const char* Step = "";
};

// Appends Line (with its line feed) to FileName. When Header is not empty and the file is empty,
// the header and a line feed come first, whole together with the line.
TLineAppend AppendWholeLine(const std::string& FileName, std::string_view Line, std::string_view Header = {});
