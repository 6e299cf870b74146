#include "serve/bounded_tcp_server.h"

#include <QPointer>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>

#include "serve/basic_auth.h"
#include "serve/serve_snapshot.h"
#include "serve/served_connection.h"
#include "serve/token_bucket.h"

namespace {

constexpr int SweepMs = 50;
constexpr int LingerMs = 2000;
constexpr int ListenBacklog = 256;
constexpr int KernelReceiveBuffer = 32 * 1024;  // a closing connection whose client does not close is then cut

// The order in which served connections give way to a waiting client: a close already under way,
// then one that has sent nothing yet (the newest first: a crowd of idle connections turns over
// at the newest end), then a head still coming, then one idle between requests (the oldest
// first of these).
int GiveWayRank(const TServedConnection& C) {
  if (C.State() == TServedConnection::TState::Closing) return 0;
  if (C.Requests() == 0 && !C.RequestUnderWay()) return 1;
  return C.RequestUnderWay() ? 2 : 3;
}

// Whether A gives way before B.
bool GivesWayBefore(const TServedConnection& A, const TServedConnection& B) {
  const int RankA = GiveWayRank(A), RankB = GiveWayRank(B);
  if (RankA != RankB) return RankA < RankB;
  return RankA == 1 ? A.PhaseStartMs() > B.PhaseStartMs() : A.PhaseStartMs() < B.PhaseStartMs();
}

THttpAnswer TooManyChecks(int RetryAfterSeconds) {
  THttpAnswer A;
  A.Status = 429;
  A.Body = "Too many password checks: try again later.\n";
  A.Fields.emplace_back("Retry-After", QByteArray::number(RetryAfterSeconds));
  return A;
}

THttpAnswer NeedsPassword() {
  THttpAnswer A;
  A.Status = 401;
  A.Body = "A user name and password are needed.\n";
  A.Fields.emplace_back("WWW-Authenticate", "Basic realm=\"Precessa\", charset=\"UTF-8\"");
  return A;
}

}  // namespace

TBoundedTcpServer::TBoundedTcpServer(const TServeLimits& Limits, QObject* Parent)
    : QTcpServer(Parent), FLimits(Limits), FSweep(new QTimer(this)), FGiveWayTimer(new QTimer(this)) {
  // One accepted connection waits its turn; the rest stay in the kernel's queue. The queue is
  // long enough for a crowd: when it overflows, the kernel drops the clients' connection
  // requests and they come back only after a second or more.
  setMaxPendingConnections(1);
  setListenBacklogSize(ListenBacklog);
  if (FLimits.Security) FAuth = std::make_unique<TBasicAuth>(*FLimits.Security);
  FPasswordChecks = std::make_unique<TTokenBucket>(FLimits.PasswordChecksPerSecond, FLimits.PasswordCheckBurst);
  FCheckWorker = std::make_unique<QThreadPool>();
  FCheckWorker->setMaxThreadCount(1);
  connect(FSweep, &QTimer::timeout, this, &TBoundedTcpServer::Sweep);
  FGiveWayTimer->setSingleShot(true);
  connect(FGiveWayTimer, &QTimer::timeout, this, &TBoundedTcpServer::GiveWayIfWaiting);
}

TBoundedTcpServer::~TBoundedTcpServer() {
  // A check still running ends first; its answer, posted to this server, goes with it.
  FCheckWorker->clear();
  FCheckWorker->waitForDone();
  close();
  FSweep->stop();
  FGiveWayTimer->stop();
  // The connections go while this server's books still exist; they no longer report to it.
  std::vector<QTcpSocket*> Sockets;
  for (TServedConnection* C : FServed) Sockets.push_back(&C->Socket());
  while (QTcpSocket* Waiting = QTcpServer::nextPendingConnection()) Sockets.push_back(Waiting);
  FServed.clear();
  for (QTcpSocket* S : Sockets) {
    if (FConnectionOf.count(S)) FConnectionOf.at(S)->disconnect();
    S->disconnect();
    delete S;
  }
}

void TBoundedTcpServer::incomingConnection(qintptr SocketDescriptor) {
  QTcpSocket* Socket = nullptr;
  const TServeSecurity* Security = FLimits.Security.get();
  if (Security != nullptr && Security->Tls) {
    auto* Tls = new QSslSocket(this);
    Tls->setSslConfiguration(Security->TlsConfiguration);
    if (Security->RequireClientCertificate) {
      connect(Tls, &QSslSocket::encrypted, Tls, [Tls] {
        if (Tls->peerCertificate().isNull()) Tls->abort();
      });
    }
    Socket = Tls;
  } else {
    Socket = new QTcpSocket(this);
  }
  if (!Socket->setSocketDescriptor(SocketDescriptor)) {
    delete Socket;
    return;
  }
  // Nothing here takes more than a head at a time: the kernel holds no more for a client either.
  Socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, KernelReceiveBuffer);
  if (auto* Tls = qobject_cast<QSslSocket*>(Socket)) {
    // The handshake's costly set-up waits for the client's hello: a crowd of connections that
    // never say anything costs no more than in clear. The hello stays in the socket for it.
    connect(
        Tls, &QSslSocket::readyRead, Tls,
        [Tls] {
          if (Tls->mode() == QSslSocket::UnencryptedMode) Tls->startServerEncryption();
        },
        Qt::SingleShotConnection);
  }
  ++FOpen;
  FConnectionOf[Socket] = new TServedConnection(*this, *Socket);
  addPendingConnection(Socket);
  AdmitWaiting();
  GiveWayIfWaiting();
  if (!FSweep->isActive()) FSweep->start(SweepMs);
}

void TBoundedTcpServer::AdmitWaiting() {
  while (!AtCapacity() && QTcpServer::hasPendingConnections()) {
    QTcpSocket* Socket = QTcpServer::nextPendingConnection();
    TServedConnection* Connection = FConnectionOf.count(Socket) ? FConnectionOf.at(Socket) : nullptr;
    if (Connection == nullptr || Connection->State() != TServedConnection::TState::Waiting) continue;
    FServed.push_back(Connection);
    Connection->StartServing();
  }
  GiveWayIfWaiting();
}

void TBoundedTcpServer::Gone(TServedConnection* Connection) {
  --FOpen;
  FConnectionOf.erase(&Connection->Socket());
  const auto At = std::find(FServed.begin(), FServed.end(), Connection);
  if (At != FServed.end()) {
    FServed.erase(At);
  } else {
    // A connection still waiting its turn leaves the queue.
    QTcpSocket* Waiting = QTcpServer::nextPendingConnection();
    if (Waiting != nullptr && Waiting != &Connection->Socket()) addPendingConnection(Waiting);
  }
  QMetaObject::invokeMethod(this, &TBoundedTcpServer::AdmitWaiting, Qt::QueuedConnection);
}

void TBoundedTcpServer::Sweep() {
  const int64_t Now = SteadyNowMs();
  const bool Full = AtCapacity();
  // Each connection's own time: the head's, the idle time (short at capacity), the close's.
  for (TServedConnection* C : std::vector<TServedConnection*>(FServed)) {
    // A password check under way is the server's own wait.
    if (C->State() == TServedConnection::TState::Checking) continue;
    const int64_t Age = Now - C->PhaseStartMs();
    const bool Closing = C->State() == TServedConnection::TState::Closing;
    const int Limit = Closing                                      ? LingerMs
                      : C->HandshakeUnderWay()                     ? FLimits.HandshakeTimeoutMs
                      : C->RequestUnderWay() || C->Requests() == 0 ? FLimits.HeadTimeoutMs
                      : Full && !C->HasUnreadBytes()               ? FLimits.IdleAtCapacityMs
                                                                   : FLimits.HeadTimeoutMs;
    if (Age >= Limit) C->TimedOut();
  }
  GiveWayIfWaiting();
  if (FOpen.load() == 0) FSweep->stop();
}

// A client waits: the connection that has held its slot longest without a request gives way.
void TBoundedTcpServer::GiveWayIfWaiting() {
  if (!AtCapacity() || !OthersWait()) return;
  const int64_t Now = SteadyNowMs();
  TServedConnection* Best = nullptr;
  int64_t Soonest = FLimits.GiveWayAfterMs;
  for (TServedConnection* C : FServed) {
    // A password check or a TLS handshake under way is work, not silence.
    if (C->State() == TServedConnection::TState::Checking || C->HandshakeUnderWay()) continue;
    const bool Closing = C->State() == TServedConnection::TState::Closing;
    const int64_t Age = Now - C->PhaseStartMs();
    const int64_t Grace = C->SentNothing() ? FLimits.SilentGiveWayAfterMs : FLimits.GiveWayAfterMs;
    if (!Closing && Age < Grace) {
      Soonest = std::min(Soonest, Grace - Age);
      continue;
    }
    // What a client sent while this thread was busy is read before it may be taken for silence:
    // a whole request waiting unread must not be cut off unanswered.
    if (!Closing && C->HasUnreadBytes()) {
      Soonest = std::min<int64_t>(Soonest, 1);
      continue;
    }
    if (!Closing && C->Requests() > 0 && !C->RequestUnderWay() && C->Socket().bytesToWrite() > 0) continue;
    if (Best == nullptr || GivesWayBefore(*C, *Best)) Best = C;
  }
  if (Best != nullptr) return Best->GiveWay();
  // None may give way yet: the check comes back when the first of them may.
  if (!FGiveWayTimer->isActive()) FGiveWayTimer->start(static_cast<int>(std::max<int64_t>(Soonest, 1)));
}

std::optional<THttpAnswer> TBoundedTcpServer::AnswerOrCheck(const THttpRequestHead& Head,
                                                            TServedConnection* Connection) {
  if (!FAuth) return Handled(Head);
  using TVerdict = TBasicAuth::TVerdict;
  TBasicAuth::TPendingCheck Pending;
  // A check beyond those already waiting for the worker is not begun: its token stays.
  TTokenBucket* Budget = FChecksWaiting < FLimits.MaxWaitingPasswordChecks ? FPasswordChecks.get() : nullptr;
  const TVerdict Verdict = FAuth->Screen(Head.Field("authorization"), Budget, Pending);
  switch (Verdict) {
    case TVerdict::Allowed:
      return Handled(Head);
    case TVerdict::Refused:
      return NeedsPassword();
    case TVerdict::NotChecked:
      return TooManyChecks(FPasswordChecks->SecondsUntilNext(SteadyNowMs()));
    case TVerdict::CheckNeeded:
      break;
  }
  if (Budget == nullptr) return TooManyChecks(1);
  ++FChecksWaiting;
  QPointer<TServedConnection> Waiting(Connection);
  FCheckWorker->start([this, Waiting, Head, Pending] {
    const bool Matched = TBasicAuth::RunCheck(Pending);
    QMetaObject::invokeMethod(
        this,
        [this, Waiting, Head, Pending, Matched] {
          --FChecksWaiting;
          const bool Allowed = FAuth->Conclude(Pending, Matched) == TBasicAuth::TVerdict::Allowed;
          if (Waiting) Waiting->CheckDone(Allowed ? Handled(Head) : NeedsPassword());
        },
        Qt::QueuedConnection);
  });
  return std::nullopt;
}

THttpAnswer TBoundedTcpServer::Handled(const THttpRequestHead& Head) {
  if (FHandler) return FHandler(Head);
  THttpAnswer A;
  A.Status = 404;
  A.Body = "Not found.\n";
  return A;
}
