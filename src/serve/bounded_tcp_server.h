#pragma once
// A TCP server that keeps the HTTP face within bounds whatever its clients do:
// - at most MaxConnections connections open at a time: MaxConnections - 1 being served and one
//   accepted and waiting its turn; further clients wait in the kernel's listen queue;
// - a request head (request line and header lines) of at most MaxHeadBytes, else "431" and the
//   connection is closed; a body larger than that gets "413" (nothing here takes a body);
// - HeadTimeoutMs to send a whole head, counted from the connection's start or the end of the
//   previous head: a client that stalls gets "408" (or, having sent nothing, just the close);
// - a client that does not read its answers is cut off once MaxUnsentBytes wait for it.
// The HTTP parsing itself is Qt HTTP Server's; this only counts bytes up to each head's end.

#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <atomic>
#include <cstdint>

struct TServeLimits {
  int MaxConnections = 32;
  int64_t MaxHeadBytes = 8 * 1024;
  int HeadTimeoutMs = 10'000;
  int64_t MaxUnsentBytes = 1024 * 1024;
};

class TBoundedTcpServer : public QTcpServer {
  Q_OBJECT
 public:
  explicit TBoundedTcpServer(const TServeLimits& Limits, QObject* Parent = nullptr);
  ~TBoundedTcpServer() override;

  bool hasPendingConnections() const override;
  QTcpSocket* nextPendingConnection() override;

  // Connections open now (served and waiting); readable from any thread.
  int OpenConnections() const { return FOpen.load(); }
  // Connections ever closed by a bound (head too large or too slow, answers not read).
  int64_t ClosedByBounds() const { return FClosedByBounds.load(); }

 protected:
  void incomingConnection(qintptr SocketDescriptor) override;

 private:
  void SocketGone(bool WasServed);
  void Refuse(QTcpSocket* Socket, const char* Response);

  TServeLimits FLimits;
  int FServed = 0;
  QSet<QObject*> FServedSockets;
  QHash<QObject*, class TRequestHeadGuard*> FGuards;
  std::atomic<int> FOpen{0};
  std::atomic<int64_t> FClosedByBounds{0};
  friend class TRequestHeadGuard;
};
