#include "analysis/data_log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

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
  TRealTimeMs Earliest = 0;
  std::string Path;
  uint64_t Size = 0;
};

}  // namespace

TDataLogFile ParseDataLog(std::string_view Text, const std::string& Name, const TLocalZone& Zone) {
  TDataLogFile F;
  ParseDataLogInto(Text, Name, Zone, F);
  return F;
}

void ParseDataLogInto(std::string_view Text, const std::string& Name, const TLocalZone& Zone, TDataLogFile& F) {
  enum : uint8_t { OtherLine, RecordLine, MarkerLine };
  F.Name = Name;
  F.Records.clear();
  F.Markers.clear();
  F.BadLines.clear();
  F.Lines = 0;
  F.Headers = 0;
  F.Problem.clear();
  F.Stamps.clear();
  F.StampKinds.clear();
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
        F.StampKinds.push_back(RecordLine);
        break;
      case TDataLogLineKind::Marker:
        F.Markers.push_back({Line.Record.Time, std::string(Line.Text), Name});
        F.StampKinds.push_back(MarkerLine);
        break;
      case TDataLogLineKind::Header:
        ++F.Headers;
        F.StampKinds.push_back(OtherLine);
        break;
      case TDataLogLineKind::ColumnHeader:
        F.StampKinds.push_back(OtherLine);
        break;
      case TDataLogLineKind::Bad:
        // A bad line with a stamp still tells where the clock stood.
        if (ParseLogStamp(L)) {
          F.Stamps.push_back(Line.Record.Time);
          F.StampKinds.push_back(OtherLine);
        }
        F.BadLines.push_back({Name, Number, Complete ? Line.Reason : "truncated last line: " + Line.Reason});
        return;
    }
    F.Stamps.push_back(Line.Record.Time);
    ++Known;
  });
  if (Known == 0) {
    F.Problem = "not a Precessa data log";
    F.BadLines.clear();
    return;
  }
  // The stamps into real time, in the order the lines were written.
  ToRealTimesInFileOrder(Zone, F.Stamps);
  size_t Record = 0, Marker = 0;
  for (size_t K = 0; K < F.Stamps.size(); ++K) {
    if (F.StampKinds[K] == RecordLine) F.Records[Record++].Time = F.Stamps[K];
    if (F.StampKinds[K] == MarkerLine) F.Markers[Marker++].Time = F.Stamps[K];
  }
}

TDataLogFile ReadDataLogFile(const std::string& Path, const TLocalZone& Zone) {
  std::string Text;
  TDataLogFile F;
  F.Name = Path;
  F.Problem = ReadWhole(Path, Text);
  if (F.Problem.empty()) ParseDataLogInto(Text, Path, Zone, F);
  return F;
}

std::optional<TRealTimeMs> EarliestStamp(std::string_view Text, const TLocalZone& Zone) {
  std::vector<TLogTimeMs> Stamps;
  ForEachLine(Text, [&](std::string_view L, uint64_t, bool) {
    if (const std::optional<TLogTimeMs> T = ParseLogStamp(L)) Stamps.push_back(*T);
  });
  if (Stamps.empty()) return std::nullopt;
  ToRealTimesInFileOrder(Zone, Stamps);
  return *std::min_element(Stamps.begin(), Stamps.end());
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
  // A file named twice (itself, in its folder, through a link) is read once: one stat per file.
  std::vector<std::string> Unique;
  std::set<std::pair<dev_t, ino_t>> SeenFiles;
  std::set<std::string> SeenNames;
  for (const std::string& F : Files) {
    struct stat Info {};
    const bool New = ::stat(F.c_str(), &Info) == 0 ? SeenFiles.insert({Info.st_dev, Info.st_ino}).second
                                                   : SeenNames.insert(F).second;
    if (New) Unique.push_back(F);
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
    const std::optional<TRealTimeMs> Earliest = EarliestStamp(Text, Zone);
    Order.push_back({Earliest.value_or(std::numeric_limits<TRealTimeMs>::min()), Path, Text.size()});
  }
  std::stable_sort(Order.begin(), Order.end(),
                   [](const TLoaded& A, const TLoaded& B) { return A.Earliest < B.Earliest; });

  // Second pass: every record before the next file's earliest stamp is final; the rest waits in
  // Pending for the files that overlap it.
  TDataLogFile F;
  std::vector<TDataLogRecord> Pending;
  std::vector<TDataLogMarker> PendingMarkers;
  uint64_t Handed = 0;
  const auto InSpan = [this](const auto& R) { return R.Time >= From && R.Time < To; };
  // Merges From into Into by time. Neither is sorted first: each keeps its own order (a file's
  // is the order its lines were written), and on equal times Into's come first.
  std::vector<TDataLogRecord> ScratchRecords;
  std::vector<TDataLogMarker> ScratchMarkers;
  const auto Merge = [](auto& Into, auto& From, auto& Scratch) {
    if (Into.empty()) {
      std::swap(Into, From);
      return;
    }
    Scratch.clear();
    Scratch.reserve(Into.size() + From.size());
    size_t A = 0, B = 0;
    while (A < Into.size() && B < From.size())
      Scratch.push_back(std::move(From[B].Time < Into[A].Time ? From[B++] : Into[A++]));
    Scratch.insert(Scratch.end(), std::make_move_iterator(Into.begin() + static_cast<std::ptrdiff_t>(A)),
                   std::make_move_iterator(Into.end()));
    Scratch.insert(Scratch.end(), std::make_move_iterator(From.begin() + static_cast<std::ptrdiff_t>(B)),
                   std::make_move_iterator(From.end()));
    From.clear();
    std::swap(Into, Scratch);
  };
  for (size_t K = 0; K < Order.size(); ++K) {
    const std::string Error = ReadWhole(Order[K].Path, Text);
    if (Error.empty()) {
      ParseDataLogInto(Text, Order[K].Path, Zone, F);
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
    Merge(Pending, F.Records, ScratchRecords);
    Merge(PendingMarkers, F.Markers, ScratchMarkers);

    const bool LastFile = K + 1 == Order.size();
    const TRealTimeMs Limit = LastFile ? std::numeric_limits<TRealTimeMs>::max() : Order[K + 1].Earliest;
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
