/*
 * Serves the simulated controller over a datagram endpoint. Poll sends the delayed replies that
 * are due and drains the datagrams that have arrived. For each datagram, Handle brings the
 * pendulum up to the wall clock, passes the datagram to the controller's Exchange and routes the
 * report through the fault injector, which decides whether to send, alter or delay it. Delayed
 * replies wait in FDelayed with their due time and sender until SendDueReplies sends them.
 */
#include "sim/bob_simulator.h"

#include <algorithm>
#include <array>

#include "sim/udp_endpoint.h"

namespace {
// Large enough to tell a too-long datagram from a command; the excess is not kept.
constexpr size_t ReceiveCapacity = 512;
// Datagrams taken in one go, so that a flood cannot keep Poll from returning.
constexpr int MaxDatagramsPerPoll = 256;
}  // namespace

TBobSimulator::TBobSimulator(TBobSimulatorOptions Options)
    : FOptions(std::move(Options)),
      FController(FOptions.Controller),
      FFaults(FOptions.Faults, FOptions.Seed, FController.Options().TickMicroseconds) {
  // FollowWallClock measures elapsed ticks from this moment, so the pendulum's wall-clock time
  // starts at construction.
  FStart = Now();
}

std::chrono::steady_clock::time_point TBobSimulator::Now() const {
  return FOptions.Clock ? FOptions.Clock() : std::chrono::steady_clock::now();
}

bool TBobSimulator::Bind(const std::string& Host, uint16_t Port, std::string* Error) {
  std::string Reason;
  const std::optional<in_addr> Address = ParseIPv4(Host);
  bool Bound = false;
  if (!Address) {
    Reason = "\"" + Host + "\" is not an IPv4 address";
  } else if (!IsLoopback(*Address) && !FOptions.AllowNonLoopback) {
    Reason = "refusing to listen on " + Host + ": not a loopback address";
  } else {
    auto Socket = std::make_unique<TUdpEndpoint>();
    Bound = Socket->Bind(*Address, Port, Reason);
    // The endpoint is replaced only on success, so a failed Bind leaves any earlier endpoint in
    // place.
    if (Bound) FEndpoint = std::move(Socket);
  }
  if (!Bound && Error) *Error = Reason;
  return Bound;
}

void TBobSimulator::FollowWallClock() {
  if (FOptions.Lockstep) return;
  // One second after FStart with 100 µs ticks gives a target of 10000.
  const int64_t Target = std::chrono::duration_cast<std::chrono::microseconds>(Now() - FStart).count() /
                         FController.Options().TickMicroseconds;
  int64_t Ticks = Target - FFollowedTicks;
  const auto MaxTicks = static_cast<int64_t>(FOptions.MaxCatchUpSeconds * FController.TickRate());
  // If the clock steps back, Ticks goes negative and nothing is advanced.
  Ticks = std::min(Ticks, MaxTicks);
  if (Ticks > 0) FController.Advance(Ticks);
  // Target is recorded even when Ticks was capped. A stall longer than MaxCatchUpSeconds is
  // therefore skipped, not made up on a later call.
  FFollowedTicks = Target;
}

void TBobSimulator::Handle(const uint8_t* Bytes, size_t Size, const sockaddr_in& From) {
  FollowWallClock();
  const TSequenceFault Sequence = FFaults.NextSequenceFault();
  const std::optional<TReportBytes> Report = FController.Exchange(
      Bytes, Size, FOptions.Lockstep ? LockstepTicksOf(FController.Options().TickMicroseconds) : 0, Sequence);
  if (!Report) {
    ++FCounts.Ignored;
    return;
  }
  ++FCounts.Commands;
  TReplyPlan Plan = FFaults.Shape(*Report, FController.Now());
  if (!Plan.Send) return;
  if (Plan.Delay.count() > 0) {
    // The sender's address goes with the reply. The reply counts in Replies only once
    // SendDueReplies sends it.
    FDelayed.push_back({Now() + Plan.Delay, std::move(Plan.Bytes), From});
    return;
  }
  // Handle is only reached through HandleArrived, which returns early when there is no endpoint.
  FEndpoint->SendTo(Plan.Bytes.data(), Plan.Bytes.size(), From);
  ++FCounts.Replies;
}

int TBobSimulator::HandleArrived() {
  int Commands = 0;
  if (!FEndpoint) return 0;
  // A few at a time, in one system call each: the last call of a poll usually finds fewer than
  // it asked for, which says that none is left without asking again.
  constexpr size_t Batch = 8;
  std::array<uint8_t, ReceiveCapacity * Batch> Buffers;
  std::array<size_t, Batch> Sizes{};
  std::array<sockaddr_in, Batch> From{};
  for (int Taken = 0; Taken < MaxDatagramsPerPoll;) {
    // Never asks for more than the poll's remaining allowance, so at most MaxDatagramsPerPoll
    // datagrams are taken.
    const size_t Asked = std::min<size_t>(Batch, static_cast<size_t>(MaxDatagramsPerPoll - Taken));
    const size_t Got = FEndpoint->ReceiveMany(Buffers.data(), ReceiveCapacity, Asked, Sizes.data(), From.data());
    for (size_t K = 0; K < Got; ++K) {
      const uint64_t Before = FCounts.Commands;
      // Sizes[K] may exceed the buffer: never a command.
      Handle(Buffers.data() + K * ReceiveCapacity, Sizes[K], From[K]);
      // Adds only the datagrams that the controller accepted as commands.
      Commands += static_cast<int>(FCounts.Commands - Before);
    }
    Taken += static_cast<int>(Got);
    if (Got < Asked) break;
  }
  return Commands;
}

void TBobSimulator::SendDueReplies() {
  if (FDelayed.empty()) return;
  const auto Time = Now();
  // In arrival order; all delays are equal, so this is also the order they fall due.
  auto Due =
      std::stable_partition(FDelayed.begin(), FDelayed.end(), [&](const TDelayedReply& R) { return R.Due <= Time; });
  for (auto R = FDelayed.begin(); R != Due; ++R) {
    if (FEndpoint) FEndpoint->SendTo(R->Bytes.data(), R->Bytes.size(), R->To);
    ++FCounts.Replies;
  }
  FDelayed.erase(FDelayed.begin(), Due);
}

int TBobSimulator::Poll(std::chrono::milliseconds Timeout) {
  using namespace std::chrono;
  const auto Deadline = steady_clock::now() + Timeout;
  int Commands = 0;
  while (true) {
    SendDueReplies();
    Commands += HandleArrived();
    // Returns as soon as one or more commands were handled; only an idle pass goes on to wait.
    if (Commands > 0) break;
    const auto Real = steady_clock::now();
    if (Real >= Deadline || !IsBound()) break;
    // The extra millisecond keeps the truncated wait from waking just before the deadline or a
    // reply's due time.
    auto Wait = duration_cast<milliseconds>(Deadline - Real) + milliseconds(1);
    for (const TDelayedReply& R : FDelayed) {
      // The deadline uses the real steady clock, while reply due times use Now(), which may be the
      // injected clock.
      Wait = std::min(Wait, std::max(milliseconds(0), duration_cast<milliseconds>(R.Due - Now()) + milliseconds(1)));
    }
    // Each wait is capped at one second, so the loop rechecks its conditions at least that often.
    FEndpoint->Wait(static_cast<int>(std::min<int64_t>(Wait.count(), 1000)));
  }
  // Sends any reply that fell due during the last pass and catches the pendulum up before
  // returning.
  SendDueReplies();
  FollowWallClock();
  return Commands;
}
