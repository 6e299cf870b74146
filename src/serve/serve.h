#pragma once
// The console's read-only HTTP face: started by --serve, off otherwise. The server runs on a
// thread of its own, so the 90 ms exchange never waits for a client; every quarter second the
// console's thread leaves a snapshot of what the face shows (the pictures once a second), and the
// server answers from the newest one. The server never changes anything of the console.

#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "serve/bounded_tcp_server.h"
#include "serve/serve_feed.h"
#include "serve/snapshot_board.h"

class TServeThread;

inline constexpr int ServeSnapshotIntervalMs = 250;
inline constexpr int ServePicturesEvery = 4;  // snapshots

class TServe {
 public:
  // Canvas: the main window's drawing surface for the pictures; null serves none.
  TServe(TConsole& Console, TQtCanvas* Canvas, const TServeLimits& Limits = {});
  ~TServe();
  TServe(const TServe&) = delete;
  TServe& operator=(const TServe&) = delete;

  // Listens on Host (a numeric address) and Port, 0 for a free one, and starts the snapshots.
  // False with the reason in Error.
  bool Start(const std::string& Host, uint16_t Port, std::string& Error);
  // The port listened on; 0 before a successful Start.
  uint16_t Port() const { return FPort; }
  // Takes a snapshot now (the timer does so every ServeSnapshotIntervalMs).
  void Publish(bool Pictures = true);
  // Connections open now and connections closed by a bound; 0 when not started.
  int OpenConnections() const;
  int64_t ClosedByBounds() const;

 private:
  TServeFeed FFeed;
  TServeLimits FLimits;
  TSnapshotBoard FBoard;
  QTimer FTimer;
  int FTicks = 0;
  uint16_t FPort = 0;
  std::unique_ptr<TServeThread> FThread;
};
