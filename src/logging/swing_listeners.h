#pragma once
// Whoever wants to hear of each swing record joins this list: the precession monitor, the web
// face, a writer of further files. Each listener runs after the record was written (or failed to
// be), while the process image still holds the swing's figures, in the order they joined.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TSwingListeners {
 public:
  using TToken = uint64_t;

  // Listener runs at every later swing record until it leaves with the token returned.
  TToken Join(std::function<void()> Listener);
  void Leave(TToken Token);
  // Runs every listener. One that joins or leaves meanwhile counts from the next record on.
  void Notify() const;
  size_t Count() const { return FListeners.size(); }

 private:
  std::vector<std::pair<TToken, std::function<void()>>> FListeners;
  TToken FNext = 1;
};
