/*
 * Writes an answer as raw HTTP/1.1 bytes: HttpReason gives the status line's phrase, then
 * FormatHttpAnswer adds the fixed fields, the route's own fields, the connection field, the blank
 * line and the body.
 */
#include "serve/http_answer.h"

#include <QDateTime>
#include <QLocale>

const char* HttpReason(int Status) {
  switch (Status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 413:
      return "Content Too Large";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

QByteArray FormatHttpAnswer(const THttpAnswer& Answer, bool HeadOnly, bool Close, bool KeepAlive10) {
  // The C locale keeps day and month names in English, as the Date field needs, whatever the
  // system's language.
  const QByteArray Date =
      QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
      " GMT";
  QByteArray Out = "HTTP/1.1 " + QByteArray::number(Answer.Status) + " " + HttpReason(Answer.Status) + "\r\n";
  Out += "Date: " + Date + "\r\n";
  Out += "Content-Type: " + Answer.ContentType + "\r\n";
  // The body's size is given even for HEAD, whose body is then left out.
  Out += "Content-Length: " + QByteArray::number(Answer.Body.size()) + "\r\n";
  Out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
  for (const auto& [Name, Value] : Answer.Fields) Out += Name + ": " + Value + "\r\n";
  // Close wins over KeepAlive10; with neither, no Connection field is sent, and HTTP/1.1 stays
  // open by default.
  if (Close)
    Out += "Connection: close\r\n";
  else if (KeepAlive10)
    Out += "Connection: keep-alive\r\n";
  Out += "\r\n";
  if (!HeadOnly) Out += Answer.Body;
  return Out;
}
