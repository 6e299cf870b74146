#include "logging/swing_listeners.h"

#include <algorithm>

TSwingListeners::TToken TSwingListeners::Join(std::function<void()> Listener) {
  const TToken Token = FNext++;
  FListeners.emplace_back(Token, std::move(Listener));
  return Token;
}

void TSwingListeners::Leave(TToken Token) {
  std::erase_if(FListeners, [Token](const auto& L) { return L.first == Token; });
}

void TSwingListeners::Notify() const {
  // A copy: a listener may join or leave the list while it runs.
  const auto Listeners = FListeners;
  for (const auto& L : Listeners)
    if (L.second) L.second();
}
