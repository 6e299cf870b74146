#pragma once
// One client connection of the bounded server: reads request heads in bounded portions, hands
// each complete one to the server for its answer, skips a small body, and closes gracefully
// (the answer written, then the write side shut and the rest read away). After an answer that
// closes, nothing more of the client is read as a request. While its password is checked on the
// server's worker, the connection reads nothing and waits for the answer without holding anyone.

#include <QByteArray>
#include <QObject>
#include <cstdint>

#include "serve/http_answer.h"
#include "serve/http_request_head.h"

class QTcpSocket;
class TBoundedTcpServer;

class TServedConnection : public QObject {
 public:
  TServedConnection(TBoundedTcpServer& Server, QTcpSocket& Socket);

  // The connection's turn has come: what waited is read now.
  void StartServing();
  QTcpSocket& Socket() const { return FSocket; }

  // Checking: a request's answer waits for the password check on the server's worker.
  enum class TState { Waiting, Reading, Checking, Closing, Gone };
  TState State() const { return FState; }
  // Bytes of a head (or a body) under way: a request has begun and not been answered.
  bool RequestUnderWay() const {
    return FLeading > 0 || !FHead.isEmpty() || FBodyLeft > 0 || FState == TState::Checking;
  }
  // Nothing at all has come from the client yet: no request, no byte of one, no TLS hello.
  bool SentNothing() const;
  // A TLS handshake the client has begun (its hello has come) and not finished:
  // work under way, not silence.
  bool HandshakeUnderWay() const;
  int64_t Requests() const { return FRequests; }
  // Bytes the client sent that are not yet read into a head: in the socket's buffer, or still in
  // the kernel's while the server's thread was busy. Such a client is not silent.
  bool HasUnreadBytes() const;
  // When the present phase began: the connection's start, the end of the previous head, the close.
  int64_t PhaseStartMs() const { return FPhaseStartMs; }

  // A bound ran out: 408 for a head under way, else the quiet close.
  void TimedOut();
  // Gives its slot to a waiting client now.
  void GiveWay();
  // Ends it at once (a close that lingered too long, a server going down).
  void Abort();
  // The answer to the request whose password was being checked.
  void CheckDone(const THttpAnswer& Answer);

 private:
  void Arrived();
  bool Consume(const char* Bytes, qsizetype Size, qsizetype& Used);
  void HeadComplete();
  void Reply(const THttpRequestHead& Head, const THttpAnswer& Answer);
  void Refuse(int Status, const char* Text);
  void Send(const QByteArray& Bytes);
  void BeginClosing();
  void ShutWriteSideWhenSent();
  void Finish();

  TBoundedTcpServer& FServer;
  QTcpSocket& FSocket;
  TState FState = TState::Waiting;
  QByteArray FHead;
  int64_t FLeading = 0;  // empty-line bytes before the request line
  int FLineLength = 0;
  bool FRequestLineDone = false;
  THttpRequestHead FChecked;  // the request whose password is being checked
  int64_t FBodyLeft = 0;
  int64_t FRequests = 0;
  int64_t FPhaseStartMs = 0;
  bool FWriteShut = false;
  int64_t FDiscarded = 0;
};
