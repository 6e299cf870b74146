#pragma once
// Where the console's thread puts its newest snapshot and the server's thread takes it: the one
// place the two threads share, behind a mutex held only to swap a pointer.

#include <memory>
#include <mutex>

#include "serve/serve_snapshot.h"

class TSnapshotBoard {
 public:
  void Publish(std::shared_ptr<const TServeSnapshot> Snapshot) {
    std::lock_guard<std::mutex> Lock(FMutex);
    FLatest = std::move(Snapshot);
  }
  // The newest snapshot; an empty one before the first.
  std::shared_ptr<const TServeSnapshot> Latest() const {
    std::lock_guard<std::mutex> Lock(FMutex);
    if (!FLatest) return std::make_shared<const TServeSnapshot>();
    return FLatest;
  }

 private:
  mutable std::mutex FMutex;
  std::shared_ptr<const TServeSnapshot> FLatest;
};
