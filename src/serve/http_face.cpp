/*
 * Answers the console's requests from a fixed table of routes. The constructor fills the table,
 * bind hands Answer to the server as its handler, and Answer finds the route by exact path, takes
 * the newest snapshot and builds the answer from the route's content type and body. The two
 * picture routes share Png, which keeps one encoded PNG per picture and encodes again only when
 * the snapshot's picture generation changes.
 */
#include "serve/http_face.h"

#include <QBuffer>

#include "serve/live_page.h"
#include "serve/serve_metrics.h"
#include "serve/serve_status.h"

namespace {

THttpAnswer Text(int Status, const char* Body) {
  THttpAnswer A;
  A.Status = Status;
  A.Body = Body;
  return A;
}

THttpAnswer NotAllowed() {
  THttpAnswer A = Text(405, "Only GET and HEAD: this console is read-only here.\n");
  A.Fields.emplace_back("Allow", "GET, HEAD");
  return A;
}

}  // namespace

THttpFace::THttpFace(const TSnapshotBoard& Board, QObject* Parent) : QObject(Parent), FBoard(Board) {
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
         // These capture this for the PNG caches, and bind gives the server a handler holding
         // this: the face must outlive the server's use of it.
         return Png(S.Compass, S.PictureGeneration, FCompassPng, FCompassGeneration);
       }},
      {"/timedisplay.png", "image/png",
       [this](const TServeSnapshot& S, int64_t) {
         return Png(S.TimeDisplay, S.PictureGeneration, FTimeDisplayPng, FTimeDisplayGeneration);
       }},
  };
}

void THttpFace::bind(TBoundedTcpServer* Server) {
  Server->SetHandler([this](const THttpRequestHead& Request) { return Answer(Request); });
}

QByteArray THttpFace::Png(const QImage& Picture, uint64_t Generation, QByteArray& Cache, uint64_t& CacheGeneration) {
  if (Picture.isNull()) return {};
  // A cache left empty, as at the start or after a save that wrote nothing, is encoded again even
  // when the generation still matches, so a first generation of 0 is not missed.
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

THttpAnswer THttpFace::Answer(const THttpRequestHead& Request) {
  // "OPTIONS *" and CONNECT name no path of this face: they are methods it does not take.
  if (Request.Path.isEmpty()) return NotAllowed();
  for (const TRoute& Route : FRoutes) {
    if (Request.Path != Route.Path) continue;
    // A known path with another method gets 405; an unknown path gets 404 whatever its method.
    if (Request.Method != "GET" && Request.Method != "HEAD") return NotAllowed();
    const std::shared_ptr<const TServeSnapshot> Snapshot = FBoard.Latest();
    THttpAnswer A;
    A.ContentType = Route.ContentType;
    A.Body = Route.Body(*Snapshot, SteadyNowMs());
    // An empty picture body means the display is not drawn yet, or its encoding gave nothing.
    if (A.Body.isEmpty() && A.ContentType == "image/png") {
      A = Text(503, "Not drawn yet.\n");
      A.Fields.emplace_back("Retry-After", "2");
      return A;
    }
    if (Request.Path == "/") {
      A.Fields.emplace_back("Content-Security-Policy",
                            "default-src 'none'; img-src 'self'; connect-src 'self'; style-src 'unsafe-inline'; "
                            "script-src 'unsafe-inline'");
    }
    return A;
  }
  return Text(404, "Not found.\n");
}
