#include "serve/served_connection.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <QSslSocket>
#include <QTcpSocket>
#include <optional>

#include "serve/bounded_tcp_server.h"
#include "serve/serve_snapshot.h"

namespace {

// Bytes taken from one connection per turn of the server's loop; the rest waits for the next.
constexpr qsizetype ReadPortion = 16 * 1024;
// Bytes read away from a closing connection before it is cut off.
constexpr int64_t DiscardBound = 64 * 1024;

}  // namespace

TServedConnection::TServedConnection(TBoundedTcpServer& Server, QTcpSocket& Socket)
    : QObject(&Socket), FServer(Server), FSocket(Socket), FPhaseStartMs(SteadyNowMs()) {
  FSocket.setReadBufferSize(FServer.FLimits.MaxHeadBytes + 1);
  connect(&FSocket, &QTcpSocket::readyRead, this, &TServedConnection::Arrived);
  connect(&FSocket, &QTcpSocket::bytesWritten, this, [this] {
    if (FState == TState::Closing) ShutWriteSideWhenSent();
    if (FState != TState::Gone && FSocket.bytesToWrite() == 0 && FSocket.bytesAvailable() > 0) Arrived();
  });
  connect(&FSocket, &QTcpSocket::disconnected, this, &TServedConnection::Finish);
  if (auto* Tls = qobject_cast<QSslSocket*>(&FSocket)) {
    // Once the handshake is done, the first request's time begins.
    connect(Tls, &QSslSocket::encrypted, this, [this] {
      if (FState == TState::Waiting || FState == TState::Reading) FPhaseStartMs = SteadyNowMs();
    });
  }
}

// The server begins a TLS handshake when the client's hello arrives (bounded_tcp_server.cpp): a
// socket out of its plain mode has heard from its client.
bool TServedConnection::SentNothing() const {
  const auto* Tls = qobject_cast<const QSslSocket*>(&FSocket);
  const bool Hello = Tls != nullptr && Tls->mode() != QSslSocket::UnencryptedMode;
  return FRequests == 0 && !RequestUnderWay() && !Hello && FSocket.bytesAvailable() == 0;
}

bool TServedConnection::HandshakeUnderWay() const {
  const auto* Tls = qobject_cast<const QSslSocket*>(&FSocket);
  return Tls != nullptr && Tls->mode() != QSslSocket::UnencryptedMode && !Tls->isEncrypted() &&
         FState != TState::Closing && FState != TState::Gone;
}

bool TServedConnection::HasUnreadBytes() const {
  if (FSocket.bytesAvailable() > 0) return true;
  const qintptr Descriptor = FSocket.socketDescriptor();
  int InKernel = 0;
  return Descriptor >= 0 && ::ioctl(static_cast<int>(Descriptor), FIONREAD, &InKernel) == 0 && InKernel > 0;
}

void TServedConnection::StartServing() {
  if (FState != TState::Waiting) return;
  FState = TState::Reading;
  FPhaseStartMs = SteadyNowMs();
  if (FSocket.bytesAvailable() > 0) QMetaObject::invokeMethod(this, &TServedConnection::Arrived, Qt::QueuedConnection);
}

void TServedConnection::Arrived() {
  // Before the handshake, what a TLS client sent is its hello, never a request.
  if (const auto* Tls = qobject_cast<const QSslSocket*>(&FSocket); Tls != nullptr && !Tls->isEncrypted()) return;
  if (FState == TState::Closing) {
    // What a closing client still sends is read away, within bounds: one that keeps streaming
    // is cut off.
    FDiscarded += FSocket.skip(FSocket.bytesAvailable());
    if (FDiscarded > DiscardBound) Abort();
    return;
  }
  if (FState != TState::Reading) return;
  // While an answer is still on its way out, the next request waits in the socket.
  if (FSocket.bytesToWrite() > 0) return;
  qsizetype Budget = ReadPortion;
  while (FState == TState::Reading && Budget > 0 && FSocket.bytesAvailable() > 0 && FSocket.bytesToWrite() == 0) {
    if (FBodyLeft > 0) {
      const qint64 Skipped = FSocket.skip(std::min<qint64>({FBodyLeft, Budget, FSocket.bytesAvailable()}));
      if (Skipped <= 0) break;
      FBodyLeft -= Skipped;
      Budget -= Skipped;
      if (FBodyLeft == 0) FPhaseStartMs = SteadyNowMs();
      continue;
    }
    const QByteArray Peeked = FSocket.peek(std::min<qint64>(Budget, FSocket.bytesAvailable()));
    qsizetype Used = 0;
    const bool Complete = Consume(Peeked.constData(), Peeked.size(), Used);
    FSocket.skip(Used);
    Budget -= Used;
    if (Complete) HeadComplete();
  }
  // A portion was left for later: the other connections have their turn first.
  if (FState == TState::Reading && Budget <= 0 && FSocket.bytesAvailable() > 0)
    QMetaObject::invokeMethod(this, &TServedConnection::Arrived, Qt::QueuedConnection);
}

// Counts bytes into the head until its empty line; true when the head is complete. Used says
// how many bytes belong to this head (or were refused with it).
bool TServedConnection::Consume(const char* Bytes, qsizetype Size, qsizetype& Used) {
  const int64_t Bound = FServer.FLimits.MaxHeadBytes;
  for (Used = 0; Used < Size;) {
    const char C = Bytes[Used++];
    if (FHead.isEmpty() && (C == '\r' || C == '\n')) {
      // Empty lines before a request are allowed, within the head's bound and time.
      if (++FLeading > Bound) {
        Refuse(400, "Only empty lines came, no request.\r\n");
        return false;
      }
      continue;
    }
    if (FLeading + FHead.size() >= Bound) {
      Refuse(431, "The request head is too large.\r\n");
      return false;
    }
    FHead += C;
    if (C == '\r') continue;
    if (C != '\n') {
      ++FLineLength;
      continue;
    }
    if (FLineLength > 0) {
      FLineLength = 0;
      // A request line without an HTTP version (the old one-line form, or none at all) can
      // never begin a head: it is refused now, not after the head's time.
      if (!FRequestLineDone && !FHead.contains(" HTTP/")) {
        Refuse(400, "The request line names no HTTP version.\r\n");
        return false;
      }
      FRequestLineDone = true;
      continue;
    }
    return true;  // the empty line
  }
  return false;
}

void TServedConnection::HeadComplete() {
  THttpRequestHead Head;
  const int Status = ParseRequestHead(FHead, Head);
  FHead.clear();
  FLeading = 0;
  FLineLength = 0;
  FRequestLineDone = false;
  FPhaseStartMs = SteadyNowMs();
  ++FRequests;
  switch (Status) {
    case 0:
      break;
    case 413:
      return Refuse(413, "This server takes no request bodies here.\r\n");
    case 505:
      return Refuse(505, "Only HTTP/1.0 and HTTP/1.1 are spoken here.\r\n");
    default:
      return Refuse(400, "The request cannot be read.\r\n");
  }
  if (Head.BodyLength > FServer.FLimits.MaxHeadBytes)
    return Refuse(413, "This server takes no request bodies here.\r\n");
  FBodyLeft = Head.BodyLength;
  std::optional<THttpAnswer> Answer = FServer.AnswerOrCheck(Head, this);
  if (!Answer) {
    // The password is checked on the server's worker: CheckDone answers.
    FState = TState::Checking;
    FChecked = Head;
    return;
  }
  Reply(Head, *Answer);
}

void TServedConnection::CheckDone(const THttpAnswer& Answer) {
  if (FState != TState::Checking) return;
  FState = TState::Reading;
  FPhaseStartMs = SteadyNowMs();
  Reply(FChecked, Answer);
  FChecked = {};
  // What the client sent meanwhile is read now.
  if (FState == TState::Reading && FSocket.bytesAvailable() > 0)
    QMetaObject::invokeMethod(this, &TServedConnection::Arrived, Qt::QueuedConnection);
}

void TServedConnection::Reply(const THttpRequestHead& Head, const THttpAnswer& Answer) {
  // A kept-alive connection gives way to a waiting client after its answer; a refused user or
  // password ends it, so a client guessing pays a new connection for each guess.
  const bool Refused = Answer.Status == 401 || Answer.Status == 429;
  const bool Close = !Head.KeepAlive() || Refused || (FServer.AtCapacity() && FServer.OthersWait());
  // Closing before the answer leaves: writing it may read on at once (a flush signals), and
  // nothing after a closing answer is a request.
  if (Close) BeginClosing();
  Send(FormatHttpAnswer(Answer, Head.Method == "HEAD", Close, !Close && Head.Minor == 0));
  if (Close) ShutWriteSideWhenSent();
}

void TServedConnection::Refuse(int Status, const char* Text) {
  ++FServer.FClosedByBounds;
  FSocket.skip(FSocket.bytesAvailable());  // nothing more of this client is read as a request
  THttpAnswer A;
  A.Status = Status;
  A.Body = Text;
  BeginClosing();
  Send(FormatHttpAnswer(A, false, true));
  ShutWriteSideWhenSent();
}

void TServedConnection::Send(const QByteArray& Bytes) {
  FSocket.write(Bytes);
  if (FSocket.bytesToWrite() > FServer.FLimits.MaxUnsentBytes) {
    ++FServer.FClosedByBounds;
    return Abort();
  }
  FSocket.flush();
}

void TServedConnection::BeginClosing() {
  if (FState == TState::Gone || FState == TState::Closing) return;
  FState = TState::Closing;
  FPhaseStartMs = SteadyNowMs();
}

// The write side is shut once the answer is out, and what the client still sends is read away,
// so the close never resets the connection under an answer not yet taken. TLS says goodbye its
// own way.
void TServedConnection::ShutWriteSideWhenSent() {
  if (FWriteShut || FState != TState::Closing) return;
  if (auto* Tls = qobject_cast<QSslSocket*>(&FSocket)) {
    FWriteShut = true;
    Tls->disconnectFromHost();
    return;
  }
  if (FSocket.bytesToWrite() > 0) return;
  FWriteShut = true;
  ::shutdown(static_cast<int>(FSocket.socketDescriptor()), SHUT_WR);
}

void TServedConnection::TimedOut() {
  if (FState == TState::Closing) return Abort();
  if (FState == TState::Checking) return;  // the wait is the server's, not the client's
  if (HandshakeUnderWay()) {
    ++FServer.FClosedByBounds;
    return Abort();  // no TLS goodbye for a handshake that never ended
  }
  if (FState != TState::Reading) return;
  if (RequestUnderWay()) return Refuse(408, "The request head came too slowly.\r\n");
  ++FServer.FClosedByBounds;
  FState = TState::Closing;
  FSocket.disconnectFromHost();
  if (FSocket.state() == QAbstractSocket::UnconnectedState) Finish();
}

void TServedConnection::GiveWay() {
  if (FState != TState::Closing) ++FServer.FClosedByBounds;
  Abort();
}

void TServedConnection::Abort() {
  if (FState == TState::Gone) return;
  FSocket.abort();
  Finish();
}

void TServedConnection::Finish() {
  if (FState == TState::Gone) return;
  FState = TState::Gone;
  FServer.Gone(this);
  FSocket.deleteLater();
}
