/*
 * Writes and reads the one-value lines of the parameter file and replaces the file whole. Both
 * parsers trim blanks and tabs and take the sign apart before reading the magnitude. The
 * replacement goes through a temporary file in the same folder, which is flushed and renamed over
 * the old name, and every failure after its creation removes it before raising EInOutError.
 */
#include "logging/parameter_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "logging/file_error_text.h"
#include "logging/text_format.h"
#include "model/console_error.h"

namespace {

bool IsBlank(char C) {
  return C == ' ' || C == '\t';
}

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

bool EqualsIgnoringCase(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y) return false;
  }
  return true;
}

}  // namespace

std::string FormatFileReal(double Value) {
  if (std::isnan(Value)) return " Nan";
  if (std::isinf(Value)) return Value > 0 ? " Inf" : "-Inf";
  // "%.16E" gives the 17 digits; its exponent has two digits or more and is widened here.
  const std::string Mantissa = Fmt("%.16E", std::fabs(Value));
  // E.g. 35.0 gives "3.5000000000000000E+01", Exponent 1, and the result "
  // 3.5000000000000000E+001"; signbit puts "-" before -0.0 too.
  const size_t E = Mantissa.find('E');
  const int Exponent = std::atoi(Mantissa.c_str() + E + 1);
  return std::string(std::signbit(Value) ? "-" : " ") + Mantissa.substr(0, E) + "E" + (Exponent < 0 ? "-" : "+") +
         Fmt("%03d", std::abs(Exponent));
}

bool ParseFileInteger(std::string_view Line, int64_t& Value) {
  std::string_view S = TrimBlanks(Line);
  bool Negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  if (S.empty()) return false;
  uint64_t Magnitude = 0;
  bool Saturated = false;
  for (const char C : S) {
    if (!IsDecimalDigit(C)) return false;
    const auto Digit = static_cast<uint64_t>(C - '0');
    // The test runs before the multiply, so Magnitude never wraps; once saturated, the remaining
    // digits are only checked.
    if (Magnitude > (std::numeric_limits<uint64_t>::max() - Digit) / 10)
      Saturated = true;
    else
      Magnitude = Magnitude * 10 + Digit;
  }
  constexpr uint64_t Largest = std::numeric_limits<int64_t>::max();
  if (Saturated || Magnitude > Largest) Magnitude = Largest;
  // Magnitude is at most the int64 maximum, so the negation cannot overflow; a too large negative
  // ends at minus that maximum.
  Value = Negative ? -static_cast<int64_t>(Magnitude) : static_cast<int64_t>(Magnitude);
  return true;
}

TRealLine ParseFileReal(std::string_view Line, double& Value) {
  std::string_view S = TrimBlanks(Line);
  bool Negative = false;
  if (!S.empty() && (S.front() == '+' || S.front() == '-')) {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  double Magnitude = 0.0;
  // Case is ignored, so " Nan", " Inf" and "-Inf" read back; the sign is applied to NaN as well.
  if (EqualsIgnoringCase(S, "inf")) {
    Magnitude = std::numeric_limits<double>::infinity();
  } else if (EqualsIgnoringCase(S, "nan")) {
    Magnitude = std::numeric_limits<double>::quiet_NaN();
  } else {
    // Digits or a decimal point first: from_chars alone would also take "infinity" or hex forms.
    if (S.empty() || !(IsDecimalDigit(S.front()) || S.front() == '.')) return TRealLine::NotANumber;
    const auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), Magnitude, std::chars_format::general);
    // A partial parse such as "1.5x" fails here, before the error code is looked at.
    if (Ptr != S.data() + S.size()) return TRealLine::NotANumber;
    if (Ec == std::errc::result_out_of_range) return TRealLine::DoesNotFit;
    if (Ec != std::errc()) return TRealLine::NotANumber;
  }
  Value = Negative ? -Magnitude : Magnitude;
  return TRealLine::Ok;
}

void ReplaceFileAtomically(const std::string& FileName, std::string_view Content) {
  std::string TempName = FileName + ".XXXXXX";
  std::vector<char> Template(TempName.begin(), TempName.end());
  Template.push_back('\0');
  // mkstemp rewrites the X's in a writable copy and creates the file exclusively.
  const int Fd = ::mkstemp(Template.data());
  if (Fd < 0) throw EInOutError(FileErrorText("Can't create", TempName, errno));
  // The real name is taken back so the cleanup and the rename reach the file that exists.
  TempName = Template.data();
  const auto Fail = [&](const char* What, const std::string& Name, int Err) {
    ::close(Fd);
    ::unlink(TempName.c_str());
    throw EInOutError(FileErrorText(What, Name, Err));
  };
  size_t Done = 0;
  while (Done < Content.size()) {
    const ssize_t N = ::write(Fd, Content.data() + Done, Content.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail("Can't write", TempName, N < 0 ? errno : ENOSPC);
    Done += static_cast<size_t>(N);
  }
  if (::fchmod(Fd, 0644) != 0) Fail("Can't set the mode of", TempName, errno);
  if (::fsync(Fd) != 0) Fail("Can't flush", TempName, errno);
  // Fail would close the descriptor again, so the cleanup is done by hand here.
  if (::close(Fd) != 0) {
    const int Err = errno;
    ::unlink(TempName.c_str());
    throw EInOutError(FileErrorText("Can't close", TempName, Err));
  }
  // With the temporary file in the same folder, the rename replaces FileName in one step, after
  // fsync has put the content on disk.
  if (::rename(TempName.c_str(), FileName.c_str()) != 0) {
    const int Err = errno;
    ::unlink(TempName.c_str());
    throw EInOutError(FileErrorText("Can't replace", FileName, Err));
  }
}
