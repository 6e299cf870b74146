#include "serve/bounded_tcp_server.h"

#include <QSslSocket>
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
// then a head still coming, then one that never sent anything, then one idle between requests.
int GiveWayRank(const TServedConnection& C) {
  if (C.State() == TServedConnection::TState::Closing) return 0;
  if (C.RequestUnderWay()) return 1;
  return C.Requests() == 0 ? 2 : 3;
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
  connect(FSweep, &QTimer::timeout, this, &TBoundedTcpServer::Sweep);
  FGiveWayTimer->setSingleShot(true);
  connect(FGiveWayTimer, &QTimer::timeout, this, &TBoundedTcpServer::GiveWayIfWaiting);
}

TBoundedTcpServer::~TBoundedTcpServer() {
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
  if (auto* Tls = qobject_cast<QSslSocket*>(Socket)) Tls->startServerEncryption();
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
    const int64_t Age = Now - C->PhaseStartMs();
    const bool Closing = C->State() == TServedConnection::TState::Closing;
    const int Limit = Closing                                      ? LingerMs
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
    const bool Closing = C->State() == TServedConnection::TState::Closing;
    const int64_t Age = Now - C->PhaseStartMs();
    if (!Closing && Age < FLimits.GiveWayAfterMs) {
      Soonest = std::min(Soonest, FLimits.GiveWayAfterMs - Age);
      continue;
    }
    // What a client sent while this thread was busy is read before it may be taken for silence:
    // a whole request waiting unread must not be cut off unanswered.
    if (!Closing && C->HasUnreadBytes()) {
      Soonest = std::min<int64_t>(Soonest, 1);
      continue;
    }
    if (!Closing && C->Requests() > 0 && !C->RequestUnderWay() && C->Socket().bytesToWrite() > 0) continue;
    if (Best == nullptr || GiveWayRank(*C) < GiveWayRank(*Best) ||
        (GiveWayRank(*C) == GiveWayRank(*Best) && C->PhaseStartMs() < Best->PhaseStartMs())) {
      Best = C;
    }
  }
  if (Best != nullptr) return Best->GiveWay();
  // None may give way yet: the check comes back when the first of them may.
  if (!FGiveWayTimer->isActive()) FGiveWayTimer->start(static_cast<int>(std::max<int64_t>(Soonest, 1)));
}

THttpAnswer TBoundedTcpServer::Answer(const THttpRequestHead& Head) {
  const TBasicAuth::TVerdict Verdict =
      FAuth ? FAuth->Check(Head.Field("authorization"), FPasswordChecks.get()) : TBasicAuth::TVerdict::Allowed;
  if (Verdict == TBasicAuth::TVerdict::NotChecked) {
    THttpAnswer A;
    A.Status = 429;
    A.Body = "Too many password checks: try again later.\n";
    A.Fields.emplace_back("Retry-After", QByteArray::number(FPasswordChecks->SecondsUntilNext(SteadyNowMs())));
    return A;
  }
  if (Verdict == TBasicAuth::TVerdict::Refused) {
    THttpAnswer A;
    A.Status = 401;
    A.Body = "A user name and password are needed.\n";
    A.Fields.emplace_back("WWW-Authenticate", "Basic realm=\"Precessa\", charset=\"UTF-8\"");
    return A;
  }
  if (FHandler) return FHandler(Head);
  THttpAnswer A;
  A.Status = 404;
  A.Body = "Not found.\n";
  return A;
}
