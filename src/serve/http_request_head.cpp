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

bool IsHexDigit(char C) {
  return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

bool IsDigits(const QByteArray& T) {
  return std::all_of(T.begin(), T.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// RFC 3986's unreserved and sub-delims.
bool IsUnreservedOrSubDelim(char C) {
  if ((C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')) return true;
  return QByteArray("-._~!$&'()*+,;=").contains(C);
}

// A reg-name (which holds every IPv4address too): unreserved, sub-delims and %XX, maybe empty.
bool IsRegName(const QByteArray& T) {
  for (qsizetype K = 0; K < T.size(); ++K) {
    if (T[K] == '%') {
      if (K + 2 >= T.size() || !IsHexDigit(T[K + 1]) || !IsHexDigit(T[K + 2])) return false;
      K += 2;
    } else if (!IsUnreservedOrSubDelim(T[K])) {
      return false;
    }
  }
  return true;
}

// A dotted IPv4address of four dec-octets (0 to 255, no leading zero), as the end of an IPv6address.
bool IsIpv4Address(const QByteArray& T) {
  const QList<QByteArray> Octets = T.split('.');
  if (Octets.size() != 4) return false;
  for (const QByteArray& O : Octets) {
    if (O.isEmpty() || O.size() > 3 || !IsDigits(O) || (O.size() > 1 && O[0] == '0') || O.toInt() > 255) return false;
  }
  return true;
}

// An IPv6address: eight groups of one to four hex digits, the last two of them maybe an IPv4address,
// or fewer with one "::" standing for the rest (at least one group).
bool IsIpv6Address(const QByteArray& T) {
  const qsizetype Gap = T.indexOf("::");
  if (Gap >= 0 && T.indexOf("::", Gap + 1) >= 0) return false;  // a second "::", or ":::"
  int Groups = 0;
  const auto CountGroups = [&Groups](const QByteArray& Part, bool MayEndInIpv4) {
    if (Part.isEmpty()) return true;
    const QList<QByteArray> Pieces = Part.split(':');
    for (qsizetype K = 0; K < Pieces.size(); ++K) {
      const QByteArray& P = Pieces[K];
      if (MayEndInIpv4 && K == Pieces.size() - 1 && P.contains('.')) {
        if (!IsIpv4Address(P)) return false;
        Groups += 2;
      } else if (P.isEmpty() || P.size() > 4 || !std::all_of(P.begin(), P.end(), IsHexDigit)) {
        return false;
      } else {
        ++Groups;
      }
    }
    return true;
  };
  if (Gap < 0) return CountGroups(T, true) && Groups == 8;
  return CountGroups(T.left(Gap), false) && CountGroups(T.mid(Gap + 2), true) && Groups <= 7;
}

// An IPvFuture: "v", hex digits, ".", then unreserved, sub-delims or ":".
bool IsIpvFuture(const QByteArray& T) {
  const qsizetype Dot = T.indexOf('.');
  if (T.size() < 2 || (T[0] != 'v' && T[0] != 'V') || Dot < 2 || Dot == T.size() - 1) return false;
  return std::all_of(T.begin() + 1, T.begin() + Dot, IsHexDigit) &&
         std::all_of(T.begin() + Dot + 1, T.end(), [](char C) { return C == ':' || IsUnreservedOrSubDelim(C); });
}

// Host's value: uri-host [ ":" port ] (RFC 9112 3.2, RFC 3986 3.2.2 and 3.2.3), the port of at
// most 65535 and maybe empty.
bool IsHostValue(const QByteArray& Value) {
  QByteArray Host = Value, Port;
  bool HasPort = false;
  if (Value.startsWith('[')) {
    const qsizetype Close = Value.indexOf(']');
    if (Close < 0) return false;
    const QByteArray Literal = Value.mid(1, Close - 1);
    if (!IsIpv6Address(Literal) && !IsIpvFuture(Literal)) return false;
    if (Close + 1 < Value.size() && Value[Close + 1] != ':') return false;
    HasPort = Close + 1 < Value.size();
    Host.clear();
    Port = Value.mid(Close + 2);
  } else if (const qsizetype Colon = Value.indexOf(':'); Colon >= 0) {
    HasPort = true;
    Host = Value.left(Colon);
    Port = Value.mid(Colon + 1);
  }
  if (!IsRegName(Host)) return false;
  if (!HasPort) return true;
  if (!IsDigits(Port)) return false;
  // Any number of leading zeros: the value counts.
  qsizetype K = 0;
  while (K < Port.size() && Port[K] == '0') ++K;
  return Port.size() - K <= 5 && (K == Port.size() || Port.mid(K).toInt() <= 65535);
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

  int Hosts = 0, Authorizations = 0;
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
    if (Name == "host" && (++Hosts > 1 || !IsHostValue(Value))) return 400;
    // Two sets of credentials, even the same twice: which one the request means is unclear.
    if (Name == "authorization" && ++Authorizations > 1) return 400;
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
  if (Out.Minor == 1 && Hosts == 0) return 400;
  return 0;
}
