#include "analysis/data_log_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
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

// The stamped lines (Kinds != BadKind) of a file out of its order, as a reason per line ("" for
// a line in order). Times are real time, in file order.
constexpr uint8_t BadKind = 3;
std::vector<std::string> OutOfOrder(const std::vector<TRealTimeMs>& Times, const std::vector<uint8_t>& Kinds,
                                    const std::vector<uint64_t>& Lines, size_t& Count) {
  Count = 0;
  std::vector<size_t> Checked;
  Checked.reserve(Times.size());
  bool Sorted = true;
  for (size_t K = 0; K < Times.size(); ++K) {
    if (Kinds[K] == BadKind) continue;
    if (!Checked.empty()) {
      const TRealTimeMs Before = Times[Checked.back()];
      if (Times[K] < Before || Times[K] - Before > MaxStampJumpMs) Sorted = false;
    }
    Checked.push_back(K);
  }
  if (Sorted) return {};
  std::vector<std::string> Reasons(Times.size());
  // The longest run that never goes back (patience sorting, non-decreasing).
  const size_t N = Checked.size();
  std::vector<size_t> Tails;  // positions in Checked
  std::vector<ptrdiff_t> Before(N, -1);
  for (size_t P = 0; P < N; ++P) {
    const TRealTimeMs T = Times[Checked[P]];
    const auto It =
        std::upper_bound(Tails.begin(), Tails.end(), T, [&](TRealTimeMs V, size_t Q) { return V < Times[Checked[Q]]; });
    if (It != Tails.begin()) Before[P] = static_cast<ptrdiff_t>(*(It - 1));
    if (It == Tails.end())
      Tails.push_back(P);
    else
      *It = P;
  }
  std::vector<uint8_t> Kept(N, 0);
  for (ptrdiff_t P = Tails.empty() ? -1 : static_cast<ptrdiff_t>(Tails.back()); P >= 0; P = Before[P]) Kept[P] = 1;
  // The kept lines in runs without a jump of more than a day; the largest run stays.
  size_t BestFirst = 0, BestCount = 0, First = 0, Count0 = 0;
  TRealTimeMs Previous = 0;
  bool Any = false;
  for (size_t P = 0; P < N; ++P) {
    if (!Kept[P]) continue;
    const TRealTimeMs T = Times[Checked[P]];
    if (Any && T - Previous > MaxStampJumpMs) First = P, Count0 = 0;
    if (!Any) First = P;
    Any = true;
    Previous = T;
    if (++Count0 > BestCount) BestCount = Count0, BestFirst = First;
  }
  // The run's end: the last kept line before the next jump.
  size_t BestLast = BestFirst;
  Previous = Times[Checked[BestFirst]];
  for (size_t P = BestFirst; P < N; ++P) {
    if (!Kept[P]) continue;
    if (Times[Checked[P]] - Previous > MaxStampJumpMs) break;
    Previous = Times[Checked[P]];
    BestLast = P;
  }
  ptrdiff_t LastKept = -1;
  for (size_t P = 0; P < N; ++P) {
    const size_t K = Checked[P];
    if (Kept[P] && P >= BestFirst && P <= BestLast) {
      LastKept = static_cast<ptrdiff_t>(P);
      continue;
    }
    ++Count;
    if (Kept[P]) {
      Reasons[K] = "stamp more than a day away from the rest of the file";
    } else if (LastKept >= 0 && Times[K] < Times[Checked[static_cast<size_t>(LastKept)]]) {
      Reasons[K] = "stamp goes back in time (before that of line " + std::to_string(Lines[Checked[LastKept]]) + ")";
    } else {
      Reasons[K] = "stamp out of order (later than the lines after it)";
    }
  }
  return Reasons;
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
  enum : uint8_t { OtherLine, RecordLine, MarkerLine, BadLine };
  static_assert(BadLine == BadKind);
  F.Name = Name;
  F.Records.clear();
  F.Markers.clear();
  F.BadLines.clear();
  F.Lines = 0;
  F.Headers = 0;
  F.Problem.clear();
  F.Stamps.clear();
  F.StampLines.clear();
  F.StampKinds.clear();
  if (Text.empty()) {
    F.Problem = "empty file";
    return;
  }
  // Room for the lines at once (a record line is some 180 bytes), so that the vectors do not
  // grow line by line in a fresh file.
  const size_t LinesAbout = Text.size() / 160 + 1;
  F.Records.reserve(LinesAbout);
  F.Stamps.reserve(LinesAbout);
  F.StampLines.reserve(LinesAbout);
  F.StampKinds.reserve(LinesAbout);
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
          F.StampLines.push_back(Number);
          F.StampKinds.push_back(BadLine);
        }
        F.BadLines.push_back({Name, Number, Complete ? Line.Reason : "truncated last line: " + Line.Reason});
        return;
    }
    F.Stamps.push_back(Line.Record.Time);
    F.StampLines.push_back(Number);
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
  // Stamps out of the file's order: bad lines, or the whole file when they are most of it.
  size_t Out = 0;
  const std::vector<std::string> Reasons = OutOfOrder(F.Stamps, F.StampKinds, F.StampLines, Out);
  if (Out == 0) return;
  size_t Checked = 0;
  for (const uint8_t Kind : F.StampKinds) Checked += Kind != BadLine ? 1 : 0;
  if (2 * Out > Checked) {
    F.Problem = "stamps mostly out of order (" + std::to_string(Out) + " of " + std::to_string(Checked) +
                " stamped lines go back or jump); the file is left out";
    F.Records.clear();
    F.Markers.clear();
    F.BadLines.clear();
    return;
  }
  size_t KeptRecords = 0, KeptMarkers = 0;
  Record = Marker = 0;
  for (size_t K = 0; K < F.Stamps.size(); ++K) {
    const uint8_t Kind = F.StampKinds[K];
    const bool Bad = !Reasons[K].empty();
    if (Bad) F.BadLines.push_back({Name, F.StampLines[K], Reasons[K]});
    if (Kind == RecordLine) {
      if (!Bad) F.Records[KeptRecords++] = F.Records[Record];
      ++Record;
    } else if (Kind == MarkerLine) {
      if (!Bad) F.Markers[KeptMarkers++] = std::move(F.Markers[Marker]);
      ++Marker;
    }
  }
  F.Records.resize(KeptRecords);
  F.Markers.resize(KeptMarkers);
  std::stable_sort(F.BadLines.begin(), F.BadLines.end(),
                   [](const TBadLine& A, const TBadLine& B) { return A.Line < B.Line; });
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
  const auto Unreadable = [&Problems](const fs::path& Folder, const std::error_code& Ec) {
    Problems.push_back({Folder.string(), 0, "folder cannot be read: " + Ec.message(), true});
  };
  for (const std::string& Path : Paths) {
    std::error_code Ec;
    const fs::file_status Status = fs::status(Path, Ec);
    if (fs::is_directory(Status)) {
      // Each folder on its own, so that one that cannot be read is told and the rest still read.
      std::vector<std::string> Found;
      std::vector<fs::path> Folders{fs::path(Path)};
      while (!Folders.empty()) {
        const fs::path Folder = std::move(Folders.back());
        Folders.pop_back();
        fs::directory_iterator It(Folder, Ec), End;
        if (Ec) {
          Unreadable(Folder, Ec);
          continue;
        }
        for (; It != End; It.increment(Ec)) {
          std::error_code EntryEc;
          if (!It->is_symlink(EntryEc) && It->is_directory(EntryEc)) {
            Folders.push_back(It->path());
          } else if (It->path().extension() == ".log" && !It->is_directory(EntryEc)) {
            Found.push_back(It->path().string());
          }
        }
        if (Ec) Unreadable(Folder, Ec);
      }
      std::sort(Found.begin(), Found.end());
      Files.insert(Files.end(), Found.begin(), Found.end());
    } else if (fs::exists(Status)) {
      Files.push_back(Path);
    } else {
      Problems.push_back({Path, 0,
                          Ec && Ec != std::errc::no_such_file_or_directory ? "cannot be read: " + Ec.message()
                                                                           : "no such file or folder",
                          true});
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
      Tell({Path, 0, Error, true});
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
  // Copies: the records handed on last, all of one time; a record of another file with the same
  // time and values is a copy. Records of equal time leave Pending together (a later file's are
  // all at or after the limit), so the group is never split.
  Duplicates.clear();
  std::map<std::pair<uint32_t, uint32_t>, uint64_t> Copies;  // (copy, original) -> records
  std::vector<TDataLogRecord> Group;
  const auto IsCopy = [&](const TDataLogRecord& R) {
    if (!Group.empty() && Group.front().Time != R.Time) Group.clear();
    for (const TDataLogRecord& G : Group)
      if (G.Source != R.Source && G.ScreenShot == R.ScreenShot &&
          std::memcmp(G.Value.data(), R.Value.data(), sizeof R.Value) == 0) {
        ++Copies[{R.Source, G.Source}];
        return true;
      }
    Group.push_back(R);
    return false;
  };
  std::vector<TDataLogMarker> MarkerGroupCopy;
  const auto IsCopyMarker = [&](const TDataLogMarker& M) {
    if (!MarkerGroupCopy.empty() && MarkerGroupCopy.front().Time != M.Time) MarkerGroupCopy.clear();
    for (const TDataLogMarker& G : MarkerGroupCopy)
      if (G.File != M.File && G.Text == M.Text) return true;
    MarkerGroupCopy.push_back(M);
    return false;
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
      Tell({F.Name, 0, F.Problem, !Error.empty()});
    } else if (OnFile) {
      OnFile(F.Name);
    }
    for (const TBadLine& B : F.BadLines) Tell(B);
    for (TDataLogRecord& R : F.Records) R.Source = static_cast<uint32_t>(K);
    std::erase_if(F.Records, [&](const TDataLogRecord& R) { return !InSpan(R); });
    std::erase_if(F.Markers, [&](const TDataLogMarker& M) { return !InSpan(M); });
    Merge(Pending, F.Records, ScratchRecords);
    Merge(PendingMarkers, F.Markers, ScratchMarkers);

    const bool LastFile = K + 1 == Order.size();
    const TRealTimeMs Limit = LastFile ? std::numeric_limits<TRealTimeMs>::max() : Order[K + 1].Earliest;
    const auto Final = [Limit, LastFile](const auto& R) { return LastFile || R.Time < Limit; };
    size_t Out = 0;
    for (; Out < Pending.size() && Final(Pending[Out]); ++Out) {
      if (IsCopy(Pending[Out])) continue;
      if (OnRecord) OnRecord(Pending[Out]);
      ++Handed;
    }
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Out));
    size_t OutMarkers = 0;
    for (; OutMarkers < PendingMarkers.size() && Final(PendingMarkers[OutMarkers]); ++OutMarkers)
      if (!IsCopyMarker(PendingMarkers[OutMarkers]) && OnMarker) OnMarker(PendingMarkers[OutMarkers]);
    PendingMarkers.erase(PendingMarkers.begin(), PendingMarkers.begin() + static_cast<std::ptrdiff_t>(OutMarkers));
    // The emptied vectors keep their capacity for the next file.
    if (Pending.empty() && F.Records.capacity() < Pending.capacity()) std::swap(F.Records, Pending);

    Progress(Order[K].Size);
  }
  for (const auto& [Files, Count] : Copies)
    Duplicates.push_back({Order[Files.first].Path, Order[Files.second].Path, Count});
  std::sort(Duplicates.begin(), Duplicates.end(),
            [](const TDuplicateRecords& A, const TDuplicateRecords& B) { return A.File < B.File; });
  return Handed;
}
