#include "serve/http_request_head.h"

#include <QList>
#include <algorithm>

namespace {

bool IsTokenChar(char C) {
  if ((C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')) return true;
  return QByteArray("!#$%&'*+-.^_`|~").contains(C);
}

bool IsToken(const QByteArray& T) {
  return !T.isEmpty() && std::all_of(T.begin(), T.end(), IsTokenChar);
}

// Visible characters only: no space, no control character.
bool IsTargetText(const QByteArray& T) {
  return !T.isEmpty() && std::all_of(T.begin(), T.end(), [](char C) {
    const auto U = static_cast<unsigned char>(C);
    return U > 0x20 && U != 0x7f;
  });
}

bool HasToken(const QByteArray& List, const char* Token) {
  for (const QByteArray& Item : List.split(','))
    if (Item.trimmed().toLower() == Token) return true;
  return false;
}

// The lines of the head without their line ends (CRLF, or a bare LF as RFC 9112 allows).
std::vector<QByteArray> Lines(const QByteArray& Head) {
  std::vector<QByteArray> Out;
  for (QByteArray Line : Head.split('\n')) {
    if (Line.endsWith('\r')) Line.chop(1);
    Out.push_back(Line);
  }
  return Out;
}

}  // namespace

QByteArray THttpRequestHead::Field(const char* Name) const {
  for (const auto& [N, V] : Fields)
    if (N == Name) return V;
  return {};
}

bool THttpRequestHead::KeepAlive() const {
  QByteArray Connection;
  for (const auto& [N, V] : Fields)
    if (N == "connection") Connection += V + ",";
  if (HasToken(Connection, "close")) return false;
  return Minor == 1 || HasToken(Connection, "keep-alive");
}

int ParseRequestHead(const QByteArray& Head, THttpRequestHead& Out) {
  Out = THttpRequestHead{};
  const std::vector<QByteArray> All = Lines(Head);
  size_t At = 0;
  while (At < All.size() && All[At].isEmpty()) ++At;
  if (At == All.size()) return 400;

  // method SP request-target SP HTTP-version, single spaces, nothing else
  const QList<QByteArray> Parts = All[At].split(' ');
  if (Parts.size() != 3 || !IsToken(Parts[0]) || !IsTargetText(Parts[1])) return 400;
  const QByteArray& Version = Parts[2];
  if (Version.size() != 8 || !Version.startsWith("HTTP/") || Version[6] != '.' || !isdigit(Version[5]) ||
      !isdigit(Version[7])) {
    return 400;
  }
  Out.Method = Parts[0];
  Out.Target = Parts[1];
  if (Version[5] != '1' || (Version[7] != '0' && Version[7] != '1')) return 505;
  Out.Minor = Version[7] - '0';

  QByteArray Target = Out.Target;
  if (Target.startsWith("http://") || Target.startsWith("https://")) {
    const int Slash = Target.indexOf('/', Target.indexOf("//") + 2);
    Target = Slash < 0 ? QByteArray("/") : Target.mid(Slash);
  }
  if (Target.startsWith('/')) {
    const int Query = Target.indexOf('?');
    Out.Path = QByteArray::fromPercentEncoding(Query < 0 ? Target : Target.left(Query));
  } else if (!(Target == "*" && Out.Method == "OPTIONS") && Out.Method != "CONNECT") {
    return 400;  // "*" is for OPTIONS, an authority for CONNECT; anything else is unreadable
  }

  int Hosts = 0;
  bool HaveLength = false;
  for (size_t K = At + 1; K < All.size(); ++K) {
    const QByteArray& Line = All[K];
    if (Line.isEmpty()) break;
    // A folded line, a name with white space before its colon, or no colon: unreadable.
    const int Colon = Line.indexOf(':');
    if (Colon <= 0 || !IsToken(Line.left(Colon))) return 400;
    const QByteArray Name = Line.left(Colon).toLower();
    const QByteArray Value = Line.mid(Colon + 1).trimmed();
    if (std::any_of(Value.begin(), Value.end(), [](char C) { return C == '\0' || C == '\r'; })) return 400;
    Out.Fields.emplace_back(Name, Value);
    if (Name == "host") ++Hosts;
    if (Name == "transfer-encoding") return 413;
    if (Name == "content-length") {
      bool Ok =
          !Value.isEmpty() && std::all_of(Value.begin(), Value.end(), [](char C) { return C >= '0' && C <= '9'; });
      const qint64 Length = Ok ? Value.toLongLong(&Ok) : -1;
      if (!Ok || (HaveLength && Length != Out.BodyLength)) return 400;
      Out.BodyLength = Length;
      HaveLength = true;
    }
  }
  if (Hosts > 1 || (Out.Minor == 1 && Hosts == 0)) return 400;
  return 0;
}
