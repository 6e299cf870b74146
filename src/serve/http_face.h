#pragma once
// The console's read-only HTTP face, on Qt HTTP Server: one table of routes, each answering GET
// and HEAD; every other method gets "405" with the methods allowed, an unknown path "404". No
// route takes a parameter; a query is ignored. Everything it shows comes from the newest
// snapshot on the board; the pictures are encoded as PNG once per snapshot generation.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "serve/snapshot_board.h"

class THttpFace : public QAbstractHttpServer {
  Q_OBJECT
 public:
  explicit THttpFace(const TSnapshotBoard& Board, QObject* Parent = nullptr);

  struct TRoute {
    const char* Path;
    const char* ContentType;
    std::function<QByteArray(const TServeSnapshot&, int64_t NowSteadyMs)> Body;
  };

 protected:
  bool handleRequest(const QHttpServerRequest& Request, QTcpSocket* Socket) override;
  void missingHandler(const QHttpServerRequest& Request, QTcpSocket* Socket) override;

 private:
  QByteArray Png(const QImage& Picture, uint64_t Generation, QByteArray& Cache, uint64_t& CacheGeneration);

  const TSnapshotBoard& FBoard;
  std::vector<TRoute> FRoutes;
  QByteArray FCompassPng;
  uint64_t FCompassGeneration = 0;
  QByteArray FTimeDisplayPng;
  uint64_t FTimeDisplayGeneration = 0;
};
