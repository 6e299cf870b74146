#include "serve/bounded_tcp_server.h"

#include <QByteArray>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// The answers of the guard itself; Close() adds the headers with the text's length.
struct TGuardAnswer {
  const char* Status;
  const char* Text;
};
constexpr TGuardAnswer TooLarge{"431 Request Header Fields Too Large", "The request head is too large.\r\n"};
constexpr TGuardAnswer TooLargeBody{"413 Content Too Large", "This server takes no request bodies here.\r\n"};
constexpr TGuardAnswer BadBody{"400 Bad Request", "The request's body length cannot be told.\r\n"};
constexpr TGuardAnswer TooSlow{"408 Request Timeout", "The request head came too slowly.\r\n"};
constexpr int LingerMs = 2000;  // a closing connection whose answer is not taken is then aborted

}  // namespace

// Watches one connection: counts the bytes of each request head until its empty line, skips a
// small body of the announced length, and runs the head's clock. While the connection waits its
// turn, its bytes stay unread in a buffer no larger than a head; they are counted once it is
// served.
class TRequestHeadGuard : public QObject {
 public:
  TRequestHeadGuard(TBoundedTcpServer& Server, QTcpSocket& Socket)
      : QObject(&Socket), FServer(Server), FSocket(Socket), FLimits(Server.FLimits) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TRequestHeadGuard::TimedOut);
    // Connected before the HTTP server's own handler, so it sees each byte first.
    connect(&FSocket, &QTcpSocket::readyRead, this, &TRequestHeadGuard::Arrived);
    connect(&FSocket, &QTcpSocket::bytesWritten, this, &TRequestHeadGuard::CheckUnsent);
    FTimer.start(FLimits.HeadTimeoutMs);
  }

  // The connection's turn has come: what waited is counted and handed on.
  void StartServing() {
    FServed = true;
    FSocket.setReadBufferSize(0);
    QMetaObject::invokeMethod(
        &FSocket,
        [S = &FSocket] {
          if (S->bytesAvailable() > 0) emit S->readyRead();
        },
        Qt::QueuedConnection);
  }

 private:
  void Arrived() {
    if (FClosing) {
      FSocket.readAll();
      return;
    }
    if (!FServed) return;
    const QByteArray New = FSocket.peek(FSocket.bytesAvailable());
    for (const char C : New) {
      if (FBodyLeft > 0) {
        --FBodyLeft;
        continue;
      }
      if (!FInHead) {
        if (C == '\r' || C == '\n') continue;  // empty lines before a request are allowed
        FInHead = true;
        FHead.clear();
        FLineLength = 0;
      }
      if (FHead.size() >= FLimits.MaxHeadBytes) return Close(TooLarge);
      FHead += C;
      if (C == '\r') continue;
      if (C != '\n') {
        ++FLineLength;
        continue;
      }
      if (FLineLength > 0) {
        FLineLength = 0;
        continue;
      }
      // The empty line: the head is complete; the next one has its own time.
      FInHead = false;
      const TAnnouncedBody Body = AnnouncedBody(FHead);
      if (Body.Chunked) return Close(TooLargeBody);
      if (Body.Length < 0) return Close(BadBody);
      FBodyLeft = Body.Length;
      if (FBodyLeft > FLimits.MaxHeadBytes) return Close(TooLargeBody);
      FTimer.start(FLimits.HeadTimeoutMs);
    }
    CheckUnsent();
  }

  void CheckUnsent() {
    if (!FClosing && FSocket.bytesToWrite() > FLimits.MaxUnsentBytes) {
      FClosing = true;
      ++FServer.FClosedByBounds;
      FSocket.abort();
    }
  }

  void TimedOut() {
    if (FClosing) return;
    if (FInHead || FBodyLeft > 0) return Close(TooSlow);
    // Nothing begun: an idle connection is simply closed.
    ++FServer.FClosedByBounds;
    FClosing = true;
    FSocket.disconnectFromHost();
    QTimer::singleShot(LingerMs, &FSocket, [S = &FSocket] { S->abort(); });
  }

  void Close(const TGuardAnswer& Answer) {
    ++FServer.FClosedByBounds;
    FClosing = true;
    FTimer.stop();
    FSocket.readAll();  // nothing of this request reaches the HTTP server
    const QByteArray Text(Answer.Text);
    FSocket.write("HTTP/1.1 " + QByteArray(Answer.Status) + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                  QByteArray::number(Text.size()) + "\r\nConnection: close\r\n\r\n" + Text);
    FSocket.disconnectFromHost();
    QTimer::singleShot(LingerMs, &FSocket, [S = &FSocket] { S->abort(); });
  }

  // What the head says of a body, only to skip its bytes. A chunked body (any Transfer-Encoding)
  // has no length known in advance and its chunks could pass for heads, so it is refused; so is a
  // Content-Length that is not one plain number (Length -1).
  struct TAnnouncedBody {
    int64_t Length = 0;
    bool Chunked = false;
  };
  static TAnnouncedBody AnnouncedBody(const QByteArray& Head) {
    TAnnouncedBody Body;
    bool HaveLength = false;
    for (const QByteArray& Line : Head.split('\n')) {
      const int Colon = Line.indexOf(':');
      if (Colon < 0) continue;
      const QByteArray Name = Line.left(Colon).trimmed().toLower();
      if (Name == "transfer-encoding") Body.Chunked = true;
      if (Name != "content-length") continue;
      const QByteArray Value = Line.mid(Colon + 1).trimmed();
      bool Ok =
          !Value.isEmpty() && std::all_of(Value.begin(), Value.end(), [](char C) { return C >= '0' && C <= '9'; });
      const qint64 Length = Ok ? Value.toLongLong(&Ok) : -1;
      if (!Ok || (HaveLength && Length != Body.Length)) return {-1, Body.Chunked};
      Body.Length = Length;
      HaveLength = true;
    }
    return Body;
  }

  TBoundedTcpServer& FServer;
  QTcpSocket& FSocket;
  const TServeLimits& FLimits;
  QTimer FTimer;
  bool FServed = false;
  QByteArray FHead;
  bool FInHead = false;
  int FLineLength = 0;
  int64_t FBodyLeft = 0;
  bool FClosing = false;
};

TBoundedTcpServer::TBoundedTcpServer(const TServeLimits& Limits, QObject* Parent)
    : QTcpServer(Parent), FLimits(Limits) {
  // One accepted connection waits its turn; the rest stay in the kernel's queue.
  setMaxPendingConnections(1);
}

TBoundedTcpServer::~TBoundedTcpServer() {
  // The connections go while this server's books still exist; they no longer report to it.
  close();
  for (QObject* Socket : FGuards.keys()) {
    QObject::disconnect(Socket, nullptr, this, nullptr);
    delete Socket;
  }
}

void TBoundedTcpServer::incomingConnection(qintptr SocketDescriptor) {
  auto* Socket = new QTcpSocket(this);
  if (!Socket->setSocketDescriptor(SocketDescriptor)) {
    delete Socket;
    return;
  }
  ++FOpen;
  Socket->setReadBufferSize(FLimits.MaxHeadBytes + 1);
  FGuards.insert(Socket, new TRequestHeadGuard(*this, *Socket));
  connect(Socket, &QTcpSocket::disconnected, Socket, [this, Socket] {
    // A connection still waiting its turn leaves the queue before it goes.
    if (!FServedSockets.contains(Socket) && QTcpServer::hasPendingConnections()) {
      QTcpSocket* Waiting = QTcpServer::nextPendingConnection();
      if (Waiting != Socket && Waiting != nullptr) addPendingConnection(Waiting);
    }
    Socket->deleteLater();
  });
  connect(Socket, &QObject::destroyed, this, [this](QObject* Gone) {
    FGuards.remove(Gone);
    SocketGone(FServedSockets.remove(Gone));
  });
  addPendingConnection(Socket);
}

bool TBoundedTcpServer::hasPendingConnections() const {
  return FServed < FLimits.MaxConnections - 1 && QTcpServer::hasPendingConnections();
}

QTcpSocket* TBoundedTcpServer::nextPendingConnection() {
  if (FServed >= FLimits.MaxConnections - 1) return nullptr;
  QTcpSocket* Socket = QTcpServer::nextPendingConnection();
  if (Socket != nullptr) {
    ++FServed;
    FServedSockets.insert(Socket);
    if (TRequestHeadGuard* Guard = FGuards.value(Socket)) Guard->StartServing();
  }
  return Socket;
}

void TBoundedTcpServer::SocketGone(bool WasServed) {
  --FOpen;
  if (WasServed) --FServed;
  // The connection waiting its turn may go in now: queued again, it is announced to the HTTP
  // server, which takes it.
  if (hasPendingConnections()) {
    if (QTcpSocket* Waiting = QTcpServer::nextPendingConnection()) addPendingConnection(Waiting);
  }
}
