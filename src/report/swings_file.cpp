#include "report/swings_file.h"

#include <zlib.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "report/out_file.h"
#include "report/swings_csv.h"

namespace fs = std::filesystem;

namespace {

// The rows are handed to the writer in pieces of about this size, at most QueuedPieces waiting.
constexpr size_t PieceBytes = 1 << 20;
constexpr size_t QueuedPieces = 4;
// zlib's level for swings.csv.gz: its fastest, 1, compresses on the writer's thread as fast as the
// logs are read. A year of the benchmark's generated logs takes 76 MB (BM_YearReportFootprint),
// one of logs as noisy as the simulator's about 150 MB (19 bytes a row); level 6 would save a
// third of that at twice the time, which then outlasts the reading.
constexpr int GzipLevel = 1;

}  // namespace

// The writing thread and what only it touches while it runs.
struct TSwingsFile::TWriter {
  struct TPiece {
    std::string Text;
    bool ToGzip = false;  // from here on into swings.csv.gz
  };

  explicit TWriter(fs::path F) : Folder(std::move(F)) {}
  ~TWriter() {
    Stop();
    if (Deflating) deflateEnd(&Z);
  }

  // The thread's loop: each piece in turn, until Stop.
  void Run() {
    for (;;) {
      TPiece Piece;
      {
        std::unique_lock Lock(Mutex);
        Changed.wait(Lock, [this] { return !Queue.empty() || Done; });
        if (Queue.empty()) return;
        Piece = std::move(Queue.front());
        Queue.pop_front();
      }
      Changed.notify_all();
      if (Failed()) continue;
      if (Piece.ToGzip) SwitchToGzip();
      if (!Piece.Text.empty()) Write(Piece.Text.data(), Piece.Text.size());
    }
  }
  void Start() {
    Thread = std::thread([this] { Run(); });
  }
  void Send(TPiece Piece) {
    {
      std::unique_lock Lock(Mutex);
      Changed.wait(Lock, [this] { return Queue.size() < QueuedPieces; });
      Queue.push_back(std::move(Piece));
    }
    Changed.notify_all();
  }
  // Lets the thread write what it was given, and waits for it.
  void Stop() {
    if (!Thread.joinable()) return;
    {
      std::lock_guard Lock(Mutex);
      Done = true;
    }
    Changed.notify_all();
    Thread.join();
  }

  bool OpenPlain() {
    Plain.emplace();
    return Plain->Open(Folder / PlainSwingsName) || Fail(PlainSwingsName, "write", Plain->Cause());
  }
  bool OpenGzip() {
    if (!Gzip.Open(Folder / GzipSwingsName)) return Fail(GzipSwingsName, "write", Gzip.Cause());
    // 15 + 16: a gzip header and trailer around the deflate stream; its time stamp is left 0, so
    // that the same logs give the same file.
    if (deflateInit2(&Z, GzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      return Fail(GzipSwingsName, "write", ENOMEM);
    Deflating = true;
    Out.resize(1 << 18);
    return true;
  }

  void Write(const char* Data, size_t Size) {
    if (Deflating)
      Deflate(Data, Size, Z_NO_FLUSH);
    else if (!Plain->Write(Data, Size))
      Fail(PlainSwingsName, "write", Plain->Cause());
  }

  bool Deflate(const char* Data, size_t Size, int Flush) {
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    Z.avail_in = static_cast<uInt>(Size);
    int Result = Z_OK;
    do {
      Z.next_out = Out.data();
      Z.avail_out = static_cast<uInt>(Out.size());
      Result = deflate(&Z, Flush);
      if (Result == Z_STREAM_ERROR) return Fail(GzipSwingsName, "write", EIO);
      if (!Gzip.Write(reinterpret_cast<const char*>(Out.data()), Out.size() - Z.avail_out))
        return Fail(GzipSwingsName, "write", Gzip.Cause());
    } while (Flush == Z_FINISH ? Result != Z_STREAM_END : Z.avail_out == 0);
    return true;
  }

  // What swings.csv holds so far goes compressed into swings.csv.gz, and swings.csv goes.
  void SwitchToGzip() {
    if (!Plain->Flush()) {
      Fail(PlainSwingsName, "write", Plain->Cause());
      return;
    }
    if (!OpenGzip()) return;
    const fs::path PlainPath = Folder / PlainSwingsName;
    std::FILE* In = std::fopen(PlainPath.c_str(), "rbe");
    if (!In) {
      Fail(PlainSwingsName, "read back", errno);
      return;
    }
    std::vector<char> Buffer(PieceBytes);
    size_t Got = 0;
    while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), In)) > 0)
      if (!Deflate(Buffer.data(), Got, Z_NO_FLUSH)) break;
    if (std::ferror(In)) Fail(PlainSwingsName, "read back", errno);
    std::fclose(In);
    Plain.reset();
    std::error_code Ec;
    if (!fs::remove(PlainPath, Ec)) Fail(PlainSwingsName, "remove", Ec.value());
  }

  // After Stop: the end of the stream, and the file on the disk.
  bool Finish() {
    if (Failed()) return false;
    if (Deflating) {
      if (!Deflate(nullptr, 0, Z_FINISH)) return false;
      return Gzip.Close() || Fail(GzipSwingsName, "write", Gzip.Cause());
    }
    return Plain->Close() || Fail(PlainSwingsName, "write", Plain->Cause());
  }

  bool Fail(const char* Name, const char* Verb, int Why) {
    if (!FailedName) {
      FailedName = Name;
      FailedVerb = Verb;
      FailedErrno = Why ? Why : EIO;
    }
    return false;
  }
  bool Failed() const { return FailedName != nullptr; }

  const fs::path Folder;
  // The thread and the pieces handed to it.
  std::thread Thread;
  std::mutex Mutex;
  std::condition_variable Changed;
  std::deque<TPiece> Queue;
  bool Done = false;
  // The thread's own while it runs; the caller's before Start and after Stop.
  std::optional<TOutFile> Plain;
  TOutFile Gzip;
  z_stream Z{};
  bool Deflating = false;
  std::vector<Bytef> Out;
  const char* FailedName = nullptr;
  const char* FailedVerb = "write";
  int FailedErrno = 0;
};

TSwingsFile::TSwingsFile(fs::path Folder, TSwingsForm Form)
    : FForm(Form), FWriter(std::make_unique<TWriter>(std::move(Folder))), FGzip(Form == TSwingsForm::Gzip) {}

TSwingsFile::~TSwingsFile() = default;

bool TSwingsFile::Open() {
  if (FForm == TSwingsForm::None) return true;
  if (!(FGzip ? FWriter->OpenGzip() : FWriter->OpenPlain())) return false;
  FWriter->Start();
  FBuffer = SwingsCsvHeader();
  return true;
}

void TSwingsFile::Send(std::string Text, bool ToGzip) {
  FWriter->Send({std::move(Text), ToGzip});
}

void TSwingsFile::Add(const TDataLogRecord& R, const TLocalZone& Zone) {
  if (FForm == TSwingsForm::None) return;
  if (!FStarted) {
    FStarted = true;
    FFirst = R.Time;
  } else if (FForm == TSwingsForm::BySpan && !FGzip && R.Time - FFirst > PlainSwingsSpanMs) {
    Send(std::move(FBuffer));
    Send("", true);
    FGzip = true;
    FBuffer.clear();
  }
  AppendSwingsCsvRow(R, Zone, FBuffer);
  if (FBuffer.size() >= PieceBytes) {
    Send(std::move(FBuffer));
    FBuffer.clear();
    FBuffer.reserve(PieceBytes + 4096);
  }
}

bool TSwingsFile::Close() {
  if (FForm == TSwingsForm::None) return true;
  if (!FBuffer.empty()) Send(std::move(FBuffer));
  FBuffer.clear();
  FWriter->Stop();
  return FWriter->Finish();
}

std::string TSwingsFile::Name() const {
  if (FForm == TSwingsForm::None) return "";
  return FGzip ? GzipSwingsName : PlainSwingsName;
}

std::string TSwingsFile::Error(const fs::path& Shown) const {
  const std::string File = FWriter->FailedName ? FWriter->FailedName : Name();
  return std::string("cannot ") + FWriter->FailedVerb + " " + (Shown / File).string() + ": " +
         std::strerror(FWriter->FailedErrno);
}
