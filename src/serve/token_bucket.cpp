/*
 * Tokens are refilled lazily: each Take or SecondsUntilNext first adds what the time since the
 * previous call earned, capped at Burst. The first call only starts the clock, so the bucket
 * begins full.
 */
#include "serve/token_bucket.h"

#include <algorithm>
#include <cmath>

TTokenBucket::TTokenBucket(double PerSecond, double Burst)
    : FPerSecond(std::max(PerSecond, 0.0)), FBurst(std::max(Burst, 1.0)), FTokens(FBurst) {}

void TTokenBucket::Refill(int64_t NowMs) {
  if (!FStarted || NowMs < FLastMs) {  // a clock that went back refills nothing
    FStarted = true;
    FLastMs = NowMs;
    return;
  }
  FTokens = std::min(FBurst, FTokens + static_cast<double>(NowMs - FLastMs) * FPerSecond / 1000.0);
  FLastMs = NowMs;
}

bool TTokenBucket::Take(int64_t NowMs) {
  Refill(NowMs);
  if (FTokens < 1.0) return false;
  FTokens -= 1.0;
  return true;
}

int TTokenBucket::SecondsUntilNext(int64_t NowMs) {
  Refill(NowMs);
  if (FTokens >= 1.0) return 1;
  if (FPerSecond <= 0.0) return 3600;
  // At 0.5 tokens a second with 0.2 left, this gives ceil(0.8 / 0.5) = 2 seconds.
  return std::max(1, static_cast<int>(std::ceil((1.0 - FTokens) / FPerSecond)));
}
