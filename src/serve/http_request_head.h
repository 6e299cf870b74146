#pragma once
// One HTTP/1.x request head as RFC 9112 reads it: the request line (method, target, version) and
// the header fields, checked strictly enough that every request gets exactly one fitting answer:
// an unreadable request line or field 400, a version other than 1.0 and 1.1 505, HTTP/1.1
// without exactly one Host 400, a second Host or a Host that is not uri-host[:port] 400, a
// second Authorization 400, a body of unknown length 400 (or 413 when chunked: nothing here
// takes a body).

#include <QByteArray>
#include <utility>
#include <vector>

struct THttpRequestHead {
  QByteArray Method;
  QByteArray Target;  // as sent
  QByteArray Path;    // of an origin-form or absolute-form target, percent-decoded; empty otherwise
  int Minor = 1;      // HTTP/1.Minor
  std::vector<std::pair<QByteArray, QByteArray>> Fields;  // names in lower case, values trimmed
  int64_t BodyLength = 0;

  // The first field of that name (lower case), empty when there is none.
  QByteArray Field(const char* Name) const;
  // Whether the connection stays open after the answer: HTTP/1.1 unless "Connection: close",
  // HTTP/1.0 only with "Connection: keep-alive".
  bool KeepAlive() const;
};

// Reads a complete head (from the request line up to and including the empty line; empty lines
// before the request line are skipped). 0 when it can be answered, else the status to answer.
int ParseRequestHead(const QByteArray& Head, THttpRequestHead& Out);
