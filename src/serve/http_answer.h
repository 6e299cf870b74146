#pragma once
// One HTTP answer and its bytes on the wire: status line, Date, the content's type and length,
// no caching, the fields the route adds, and "Connection: close" when the connection ends with it.

#include <QByteArray>
#include <utility>
#include <vector>

struct THttpAnswer {
  int Status = 200;
  QByteArray ContentType = "text/plain; charset=utf-8";
  QByteArray Body;
  std::vector<std::pair<QByteArray, QByteArray>> Fields;
};

// The answer's bytes; HeadOnly leaves the body out (an answer to HEAD), Close says the connection
// ends, KeepAlive10 says it stays open for an HTTP/1.0 client that asked so.
QByteArray FormatHttpAnswer(const THttpAnswer& Answer, bool HeadOnly, bool Close, bool KeepAlive10 = false);
// The reason phrase of the statuses this face answers.
const char* HttpReason(int Status);
