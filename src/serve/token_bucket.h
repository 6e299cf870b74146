#pragma once
// A token bucket: at most Burst takes at once, then PerSecond takes a second on average. The web
// face spends one on each bcrypt check of credentials it has not yet seen right, so a flood of
// wrong passwords takes no more than its share of the server's thread.

#include <cstdint>

class TTokenBucket {
 public:
  TTokenBucket(double PerSecond, double Burst);
  // Takes one token if there is one at NowMs (a steady clock in milliseconds).
  bool Take(int64_t NowMs);
  // Whole seconds until a token will be there (at least 1): the "Retry-After" of a refusal.
  int SecondsUntilNext(int64_t NowMs);

 private:
  void Refill(int64_t NowMs);

  double FPerSecond;
  double FBurst;
  double FTokens;
  int64_t FLastMs = 0;
  bool FStarted = false;
};
