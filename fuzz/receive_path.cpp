// Report datagrams through the console's whole receive path: the length and sequence rules,
// decoding, report handling, position and quadrature processing, the compass and time display
// (drawn on a surface without pixels) and the three logs in a scratch folder.
//
// Input: datagrams one after another, each a length byte N and then N bytes (the last one may
// come short). Each datagram is the controller's answer for one tick of the send timer; a
// length byte of 0 is a tick on which nothing arrives.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/u_main.h"
#include "fuzz_dir.h"
#include "null_canvas.h"

namespace {

class TScriptedPort final : public TUdpPort {
 public:
  explicit TScriptedPort(std::deque<std::string>& Datagrams) : FDatagrams(Datagrams) {}
  bool Connect(const std::string&, const std::string&) override { return true; }
  void SendString(std::string_view) override {}
  int RecvBufferEx(uint8_t* Buffer, int MaxLength, int) override {
    if (FDatagrams.empty()) return -1;
    const std::string D = std::move(FDatagrams.front());
    FDatagrams.pop_front();
    if (D.empty()) return -1;  // nothing arrived on this tick
    const size_t Copied = std::min(D.size(), static_cast<size_t>(MaxLength));
    std::copy_n(reinterpret_cast<const uint8_t*>(D.data()), Copied, Buffer);
    return static_cast<int>(D.size());
  }
  void CloseSocket() override {}

 private:
  std::deque<std::string>& FDatagrams;
};

class TScriptedPorts final : public TUdpPortFactory {
 public:
  std::unique_ptr<TUdpPort> Create() override { return std::make_unique<TScriptedPort>(Datagrams); }
  std::deque<std::string> Datagrams;
};

// The drive timed from the capacitive centre pass, so that centre passes make swing records.
constexpr const char* SyncOnCapacitivePass =
    "2\n650\n40\n800\n200\nFALSE\nTRUE\n40000\n45000\n14200\n22000\n0\n8500\n10000\n30000\n35000\n0\n230\n150\n"
    " 3.5000000000000000E+001\n35\n 1.0000000000000000E+003\n25000000\n46500\n20\n 1.0000000000000000E-001\n320\n";

// The folder keeps its parameter file from input to input; the logs start anew each time.
const TFuzzDir Dir;
const std::string Folder = [] {
  const std::string F = Dir.Fresh();
  std::filesystem::create_directories(F + "LogFiles");
  std::ofstream(F + "LogFiles/Parameters.txt") << SyncOnCapacitivePass;
  return F;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TScriptedPorts Ports;
  for (size_t At = 0; At < Size;) {
    const size_t Length = Data[At++];
    const size_t Taken = std::min(Length, Size - At);
    // A tick without an answer is an empty entry; the port reads an empty datagram as none.
    Ports.Datagrams.emplace_back(reinterpret_cast<const char*>(Data + At), Taken);
    At += Taken;
  }
  const size_t Ticks = Ports.Datagrams.size();
  const size_t Arrived = static_cast<size_t>(
      std::count_if(Ports.Datagrams.begin(), Ports.Datagrams.end(), [](const std::string& D) { return !D.empty(); }));

  int64_t Ms = 1767225600000;  // the clock steps 90 ms per tick
  TFixedClock Clock(LocalTimeFromEpochMs(Ms));
  TNullCanvas Canvas;
  TConsole Console(Canvas, Clock, Ports);
  Console.OnError = [](const std::string&) {};  // a reported error is the console carrying on
  Dir.Fresh({"LogFiles/Parameters.txt"});
  Console.FormCreate(Folder, "127.0.0.1", "8888");
  Console.Dispatch([&] { Console.Form().CbxTalk.SetChecked(true); });
  for (size_t K = 0; K <= Ticks; ++K) {
    Ms += 90;
    Clock.Set(LocalTimeFromEpochMs(Ms));
    Console.Dispatch([&] { Console.Form().TimerSend.Tick(); });
  }
  // Every datagram is exactly one of handled, late or ignored.
  const TLinkAccounting& A = Console.Accounting();
  if (A.Received() != Arrived) __builtin_trap();
  return 0;
}
