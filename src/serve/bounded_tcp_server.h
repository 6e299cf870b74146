#pragma once
// The web face's HTTP/1.1 server, kept within bounds whatever its clients do:
// - at most MaxConnections connections open at a time: MaxConnections - 1 being served and one
//   accepted and waiting its turn; further clients wait in the kernel's listen queue;
// - slots are shared: while a client waits, a served connection without a request under way
//   (idle between requests, or a head still coming, after GiveWayAfterMs; one that has sent
//   nothing at all after SilentGiveWayAfterMs) gives way, the newest silent one first, the next
//   answer of a kept-alive connection says "Connection: close", and at capacity an idle
//   kept-alive connection is closed after IdleAtCapacityMs; a connection whose client's bytes
//   wait unread (the thread was busy) is read first, never cut off as silent;
// - a request head of at most MaxHeadBytes, empty lines before the request line included, else
//   "431" (or "400" for empty lines alone) and the close; a body larger than that gets "413"
//   (nothing here takes a body);
// - HeadTimeoutMs to send a whole head, counted from the connection's start or the end of the
//   previous head: a client that stalls gets "408" (or, having sent nothing, just the close);
// - a client that does not read its answers is cut off once MaxUnsentBytes wait for it;
// - each connection's bytes are read in bounded portions, so no client holds the thread.
// Every request gets exactly one answer: from the handler, or 400/401/408/413/429/431/505 here.
// With a TServeSecurity it speaks TLS only and asks every request for a user and password;
// credentials not yet found right get at most PasswordChecksPerSecond bcrypt checks (after a
// burst of PasswordCheckBurst) in all, beyond that "429" with "Retry-After" and no check, and a
// refusal ("401" or "429") closes the connection. The bcrypt checks run on a worker thread, at
// most MaxWaitingPasswordChecks queued or running ("429" beyond), so the serving thread goes on
// with everyone else, remembered credentials included. A TLS handshake the client has begun is
// work under way, never taken for silence, within HandshakeTimeoutMs.

#include <QTcpServer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "serve/http_answer.h"
#include "serve/http_request_head.h"
#include "serve/serve_security.h"

struct TServeLimits {
  int MaxConnections = 32;
  int64_t MaxHeadBytes = 8 * 1024;
  int HeadTimeoutMs = 10'000;
  int64_t MaxUnsentBytes = 1024 * 1024;
  int IdleAtCapacityMs = 1'000;
  int GiveWayAfterMs = 20;
  // A connection that has sent nothing at all gives way sooner: a client's first bytes follow its
  // connection at once, over any line, so a crowd of idle ones turns over quickly.
  int SilentGiveWayAfterMs = 10;
  double PasswordChecksPerSecond = 2;
  double PasswordCheckBurst = 6;
  int MaxWaitingPasswordChecks = 6;
  int HandshakeTimeoutMs = 10'000;
  // TLS and users, from the web configuration file; null serves in clear and openly.
  std::shared_ptr<const TServeSecurity> Security;
};

using THttpHandler = std::function<THttpAnswer(const THttpRequestHead&)>;

class TServedConnection;
class TBasicAuth;
class TTokenBucket;
class QThreadPool;
class QTimer;

class TBoundedTcpServer : public QTcpServer {
  Q_OBJECT
 public:
  explicit TBoundedTcpServer(const TServeLimits& Limits, QObject* Parent = nullptr);
  ~TBoundedTcpServer() override;

  // What answers the requests that pass the checks here; without it every path is 404.
  void SetHandler(THttpHandler Handler) { FHandler = std::move(Handler); }

  // Connections open now (served and waiting); readable from any thread.
  int OpenConnections() const { return FOpen.load(); }
  // Connections ever closed by a bound (head too large or too slow, idle at capacity, given way,
  // answers not read).
  int64_t ClosedByBounds() const { return FClosedByBounds.load(); }

 protected:
  void incomingConnection(qintptr SocketDescriptor) override;

 private:
  friend class TServedConnection;
  // The answer to Head, or none while its password is checked on the worker; Connection's
  // CheckDone then gets it.
  std::optional<THttpAnswer> AnswerOrCheck(const THttpRequestHead& Head, TServedConnection* Connection);
  // The answer of the handler to a request that passed the checks.
  THttpAnswer Handled(const THttpRequestHead& Head);
  bool OthersWait() const { return QTcpServer::hasPendingConnections(); }
  bool AtCapacity() const { return static_cast<int>(FServed.size()) >= FLimits.MaxConnections - 1; }
  void Gone(TServedConnection* Connection);
  void AdmitWaiting();
  void Sweep();
  void GiveWayIfWaiting();

  TServeLimits FLimits;
  THttpHandler FHandler;
  std::unique_ptr<TBasicAuth> FAuth;
  std::unique_ptr<TTokenBucket> FPasswordChecks;
  std::unique_ptr<QThreadPool> FCheckWorker;
  int FChecksWaiting = 0;
  std::vector<TServedConnection*> FServed;
  std::unordered_map<QTcpSocket*, TServedConnection*> FConnectionOf;
  QTimer* FSweep;
  QTimer* FGiveWayTimer;
  std::atomic<int> FOpen{0};
  std::atomic<int64_t> FClosedByBounds{0};
};
