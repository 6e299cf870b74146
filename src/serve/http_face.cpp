#include "serve/http_face.h"

#include <QBuffer>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrl>

#include "serve/live_page.h"
#include "serve/serve_metrics.h"
#include "serve/serve_status.h"

namespace {

using TStatus = QHttpServerResponder::StatusCode;

void Answer(QHttpServerResponder&& R, const QHttpServerRequest& Request, TStatus Status, const QByteArray& ContentType,
            const QByteArray& Body, const QByteArray& ExtraName = {}, const QByteArray& ExtraValue = {}) {
  R.writeStatusLine(Status);
  R.writeHeader("Content-Type", ContentType);
  R.writeHeader("Content-Length", QByteArray::number(Body.size()));
  R.writeHeader("Cache-Control", "no-store");
  R.writeHeader("X-Content-Type-Options", "nosniff");
  if (!ExtraName.isEmpty()) R.writeHeader(ExtraName, ExtraValue);
  // HEAD: the same head, and no body.
  R.writeBody(Request.method() == QHttpServerRequest::Method::Head ? QByteArray() : Body);
}

}  // namespace

THttpFace::THttpFace(const TSnapshotBoard& Board, QObject* Parent) : QAbstractHttpServer(Parent), FBoard(Board) {
  FRoutes = {
      {"/", "text/html; charset=utf-8", [](const TServeSnapshot&, int64_t) { return QByteArray(LivePageHtml); }},
      {"/metrics", "text/plain; version=0.0.4; charset=utf-8",
       [](const TServeSnapshot& S, int64_t Now) {
         return QByteArray::fromStdString(FormatMetricsText(ServeMetrics(S, Now)));
       }},
      {"/api/status", "application/json",
       [](const TServeSnapshot& S, int64_t Now) { return FormatStatusJson(S, Now); }},
      {"/compass.png", "image/png",
       [this](const TServeSnapshot& S, int64_t) {
         return Png(S.Compass, S.PictureGeneration, FCompassPng, FCompassGeneration);
       }},
      {"/timedisplay.png", "image/png",
       [this](const TServeSnapshot& S, int64_t) {
         return Png(S.TimeDisplay, S.PictureGeneration, FTimeDisplayPng, FTimeDisplayGeneration);
       }},
  };
}

QByteArray THttpFace::Png(const QImage& Picture, uint64_t Generation, QByteArray& Cache, uint64_t& CacheGeneration) {
  if (Picture.isNull()) return {};
  if (CacheGeneration != Generation || Cache.isEmpty()) {
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "PNG");
    Cache = Bytes;
    CacheGeneration = Generation;
  }
  return Cache;
}

bool THttpFace::handleRequest(const QHttpServerRequest& Request, QTcpSocket* Socket) {
  const QString Path = Request.url().path();
  for (const TRoute& Route : FRoutes) {
    if (Path != QLatin1String(Route.Path)) continue;
    const QHttpServerRequest::Method Method = Request.method();
    if (Method != QHttpServerRequest::Method::Get && Method != QHttpServerRequest::Method::Head) {
      Answer(makeResponder(Request, Socket), Request, TStatus::MethodNotAllowed, "text/plain; charset=utf-8",
             "Only GET and HEAD: this console is read-only here.\n", "Allow", "GET, HEAD");
      return true;
    }
    const std::shared_ptr<const TServeSnapshot> Snapshot = FBoard.Latest();
    const QByteArray Body = Route.Body(*Snapshot, SteadyNowMs());
    if (Body.isEmpty() && QByteArray(Route.ContentType) == "image/png") {
      Answer(makeResponder(Request, Socket), Request, TStatus::ServiceUnavailable, "text/plain; charset=utf-8",
             "Not drawn yet.\n", "Retry-After", "2");
      return true;
    }
    Answer(makeResponder(Request, Socket), Request, TStatus::Ok, Route.ContentType, Body,
           Path == "/" ? "Content-Security-Policy" : "",
           "default-src 'none'; img-src 'self'; connect-src 'self'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'");
    return true;
  }
  return false;
}

void THttpFace::missingHandler(const QHttpServerRequest& Request, QTcpSocket* Socket) {
  Answer(makeResponder(Request, Socket), Request, TStatus::NotFound, "text/plain; charset=utf-8", "Not found.\n");
}
