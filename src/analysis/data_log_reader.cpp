#include "analysis/data_log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads a whole file into Text (its buffer is reused from file to file); "" or the reason.
std::string ReadWhole(const std::string& Path, std::string& Text) {
  Text.clear();
  std::FILE* In = std::fopen(Path.c_str(), "rb");
  if (!In) return std::string("cannot be read: ") + std::strerror(errno);
  std::string Error;
  struct stat Info {};
  if (::fstat(::fileno(In), &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0) {
    Text.resize(static_cast<size_t>(Info.st_size));
    const size_t Got = std::fread(Text.data(), 1, Text.size(), In);
    Text.resize(Got);
  }
  // Whatever the size said: read on to the end (a file that grows, a pipe).
  char Buffer[1 << 16];
  size_t Got = 0;
  while (!std::ferror(In) && (Got = std::fread(Buffer, 1, sizeof Buffer, In)) > 0) Text.append(Buffer, Got);
  if (std::ferror(In)) Error = std::string("cannot be read: ") + std::strerror(errno);
  std::fclose(In);
  return Error;
}

// Calls Each(line, number, complete) for the lines of Text; complete is false for a last line
// without its line feed.
template <typename TEach>
void ForEachLine(std::string_view Text, TEach&& Each) {
  uint64_t Number = 0;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    const void* Found = std::memchr(Text.data() + Pos, '\n', Text.size() - Pos);
    const size_t End = Found ? static_cast<size_t>(static_cast<const char*>(Found) - Text.data()) : Text.size();
    Each(Text.substr(Pos, End - Pos), ++Number, Found != nullptr);
    Pos = End + 1;
  }
}

struct TLoaded {
  TLogTimeMs Earliest = 0;
  std::string Path;
  uint64_t Size = 0;
};

}  // namespace

TDataLogFile ParseDataLog(std::string_view Text, const std::string& Name) {
  TDataLogFile F;
  ParseDataLogInto(Text, Name, F);
  return F;
}

void ParseDataLogInto(std::string_view Text, const std::string& Name, TDataLogFile& F) {
  F.Name = Name;
  F.Records.clear();
  F.Markers.clear();
  F.BadLines.clear();
  F.Lines = 0;
  F.Headers = 0;
  F.Problem.clear();
  if (Text.empty()) {
    F.Problem = "empty file";
    return;
  }
  TDataLogLine Line;
  uint64_t Known = 0;
  ForEachLine(Text, [&](std::string_view L, uint64_t Number, bool Complete) {
    ++F.Lines;
    ParseDataLogLine(L, Line);
    switch (Line.Kind) {
      case TDataLogLineKind::Record:
        F.Records.push_back(Line.Record);
        break;
      case TDataLogLineKind::Marker:
        F.Markers.push_back({Line.Record.Time, std::string(Line.Text), Name});
        break;
      case TDataLogLineKind::Header:
        ++F.Headers;
        break;
      case TDataLogLineKind::ColumnHeader:
        break;
      case TDataLogLineKind::Bad:
        F.BadLines.push_back({Name, Number, Complete ? Line.Reason : "truncated last line: " + Line.Reason});
        return;
    }
    ++Known;
  });
  if (Known == 0) {
    F.Problem = "not a Precessa data log";
    F.BadLines.clear();
  }
}

TDataLogFile ReadDataLogFile(const std::string& Path) {
  std::string Text;
  TDataLogFile F;
  F.Name = Path;
  F.Problem = ReadWhole(Path, Text);
  if (F.Problem.empty()) ParseDataLogInto(Text, Path, F);
  return F;
}

std::optional<TLogTimeMs> EarliestStamp(std::string_view Text) {
  std::optional<TLogTimeMs> Earliest;
  ForEachLine(Text, [&](std::string_view L, uint64_t, bool) {
    const std::optional<TLogTimeMs> T = ParseLogStamp(L);
    if (T && (!Earliest || *T < *Earliest)) Earliest = T;
  });
  return Earliest;
}

std::vector<std::string> FindDataLogs(const std::vector<std::string>& Paths, std::vector<TBadLine>& Problems) {
  std::vector<std::string> Files;
  for (const std::string& Path : Paths) {
    std::error_code Ec;
    const fs::file_status Status = fs::status(Path, Ec);
    if (fs::is_directory(Status)) {
      std::vector<std::string> Found;
      fs::recursive_directory_iterator It(Path, fs::directory_options::skip_permission_denied, Ec), End;
      if (Ec) {
        Problems.push_back({Path, 0, "folder cannot be read: " + Ec.message()});
        continue;
      }
      for (; It != End; It.increment(Ec)) {
        if (Ec) {
          Problems.push_back({Path, 0, "folder cannot be read: " + Ec.message()});
          break;
        }
        std::error_code FileEc;
        if (It->path().extension() == ".log" && !It->is_directory(FileEc)) Found.push_back(It->path().string());
      }
      std::sort(Found.begin(), Found.end());
      Files.insert(Files.end(), Found.begin(), Found.end());
    } else if (fs::exists(Status)) {
      Files.push_back(Path);
    } else {
      Problems.push_back({Path, 0,
                          Ec && Ec != std::errc::no_such_file_or_directory ? "cannot be read: " + Ec.message()
                                                                           : "no such file or folder"});
    }
  }
  // A file named twice (itself and in its folder) is read once.
  std::vector<std::string> Unique;
  for (const std::string& F : Files) {
    std::error_code Ec;
    const bool Seen = std::any_of(Unique.begin(), Unique.end(), [&](const std::string& U) {
      std::error_code E;
      return U == F || fs::equivalent(U, F, E);
    });
    if (!Seen) Unique.push_back(F);
  }
  return Unique;
}

uint64_t TDataLogMerge::Run(const std::vector<std::string>& Files) {
  const auto Tell = [this](const TBadLine& B) {
    if (OnBadLine) OnBadLine(B);
  };
  std::string Text;  // one buffer for every file
  // Progress counts the bytes of both passes.
  uint64_t Total = 0, Done = 0;
  for (const std::string& Path : Files) {
    std::error_code Ec;
    const uintmax_t Size = fs::file_size(Path, Ec);
    if (!Ec) Total += 2 * Size;
  }
  const auto Progress = [&](uint64_t Bytes) {
    Done = std::min(Done + Bytes, Total);
    if (OnProgress) OnProgress(Done, Total);
  };
  // First pass: the earliest stamp of every file orders them.
  std::vector<TLoaded> Order;
  for (const std::string& Path : Files) {
    const std::string Error = ReadWhole(Path, Text);
    Progress(Text.size());
    if (!Error.empty()) {
      Tell({Path, 0, Error});
      continue;
    }
    if (Text.empty()) {
      Tell({Path, 0, "empty file"});
      continue;
    }
    const std::optional<TLogTimeMs> Earliest = EarliestStamp(Text);
    Order.push_back({Earliest.value_or(std::numeric_limits<TLogTimeMs>::min()), Path, Text.size()});
  }
  std::stable_sort(Order.begin(), Order.end(),
                   [](const TLoaded& A, const TLoaded& B) { return A.Earliest < B.Earliest; });

  // Second pass: every record before the next file's earliest stamp is final; the rest waits in
  // Pending for the files that overlap it.
  TDataLogFile F;
  std::vector<TDataLogRecord> Pending;
  std::vector<TDataLogMarker> PendingMarkers;
  uint64_t Handed = 0;
  const auto ByTime = [](const auto& A, const auto& B) { return A.Time < B.Time; };
  const auto InSpan = [this](const auto& R) { return R.Time >= From && R.Time < To; };
  // Sorts From by time (stably; a file is normally in order already) and merges it into Into.
  const auto Merge = [&ByTime](auto& Into, auto& From) {
    if (!std::is_sorted(From.begin(), From.end(), ByTime)) std::stable_sort(From.begin(), From.end(), ByTime);
    if (Into.empty()) {
      std::swap(Into, From);
      return;
    }
    const size_t Middle = Into.size();
    Into.insert(Into.end(), std::make_move_iterator(From.begin()), std::make_move_iterator(From.end()));
    From.clear();
    std::inplace_merge(Into.begin(), Into.begin() + static_cast<std::ptrdiff_t>(Middle), Into.end(), ByTime);
  };
  for (size_t K = 0; K < Order.size(); ++K) {
    const std::string Error = ReadWhole(Order[K].Path, Text);
    if (Error.empty()) {
      ParseDataLogInto(Text, Order[K].Path, F);
    } else {
      F = TDataLogFile{};
      F.Name = Order[K].Path;
      F.Problem = Error;
    }
    if (!F.Problem.empty()) {
      Tell({F.Name, 0, F.Problem});
    } else if (OnFile) {
      OnFile(F.Name);
    }
    for (const TBadLine& B : F.BadLines) Tell(B);
    std::erase_if(F.Records, [&](const TDataLogRecord& R) { return !InSpan(R); });
    std::erase_if(F.Markers, [&](const TDataLogMarker& M) { return !InSpan(M); });
    Merge(Pending, F.Records);
    Merge(PendingMarkers, F.Markers);

    const bool LastFile = K + 1 == Order.size();
    const TLogTimeMs Limit = LastFile ? std::numeric_limits<TLogTimeMs>::max() : Order[K + 1].Earliest;
    const auto Final = [Limit, LastFile](const auto& R) { return LastFile || R.Time < Limit; };
    size_t Out = 0;
    for (; Out < Pending.size() && Final(Pending[Out]); ++Out) {
      if (OnRecord) OnRecord(Pending[Out]);
      ++Handed;
    }
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Out));
    size_t OutMarkers = 0;
    for (; OutMarkers < PendingMarkers.size() && Final(PendingMarkers[OutMarkers]); ++OutMarkers)
      if (OnMarker) OnMarker(PendingMarkers[OutMarkers]);
    PendingMarkers.erase(PendingMarkers.begin(), PendingMarkers.begin() + static_cast<std::ptrdiff_t>(OutMarkers));
    // The emptied vectors keep their capacity for the next file.
    if (Pending.empty() && F.Records.capacity() < Pending.capacity()) std::swap(F.Records, Pending);

    Progress(Order[K].Size);
  }
  return Handed;
}
