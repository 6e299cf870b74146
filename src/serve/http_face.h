#pragma once
// The console's read-only HTTP face: one table of routes, each answering GET and HEAD; every
// other method gets "405" with the methods allowed ("OPTIONS *" and CONNECT too), an unknown
// path "404". No route takes a parameter; a query is ignored. Everything it shows comes from the
// newest snapshot on the board; the pictures are encoded as PNG once per snapshot generation.
// The protocol, its bounds, TLS and the users are the bounded server's (bounded_tcp_server.h).

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "serve/bounded_tcp_server.h"
#include "serve/snapshot_board.h"

class THttpFace : public QObject {
 public:
  explicit THttpFace(const TSnapshotBoard& Board, QObject* Parent = nullptr);

  struct TRoute {
    const char* Path;
    const char* ContentType;
    std::function<QByteArray(const TServeSnapshot&, int64_t NowSteadyMs)> Body;
  };

  // Answers the requests that reach Server from now on.
  void bind(TBoundedTcpServer* Server);
  THttpAnswer Answer(const THttpRequestHead& Request);

 private:
  QByteArray Png(const QImage& Picture, uint64_t Generation, QByteArray& Cache, uint64_t& CacheGeneration);

  const TSnapshotBoard& FBoard;
  std::vector<TRoute> FRoutes;
  QByteArray FCompassPng;
  uint64_t FCompassGeneration = 0;
  QByteArray FTimeDisplayPng;
  uint64_t FTimeDisplayGeneration = 0;
};
