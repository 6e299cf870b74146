/*
 * Runs the HTTP face on its own QThread while the console's thread publishes snapshots to a shared
 * board through a timer. Start publishes a first snapshot, starts the thread and blocks on a
 * promise until the thread has either bound its socket or failed. Only after success does the
 * timer run; every fourth tick also carries the pictures. The server pointer is atomic, so the
 * console's thread can read connection counts while the serving thread sets and clears it.
 */
#include "serve/serve.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QHostAddress>
#include <QThread>
#include <atomic>
#include <future>

#include "serve/http_face.h"

// Added to the thread's nice value, so the serving thread is scheduled below the console's. On
// Linux, setpriority with a thread id affects that thread alone.
constexpr int ServeThreadNice = 10;

// The server's thread: the listening socket, its connections and the HTTP face live and die
// here.
class TServeThread : public QThread {
 public:
  TServeThread(const TSnapshotBoard& Board, const TServeLimits& Limits, QHostAddress Address, uint16_t Port)
      : FBoard(Board), FLimits(Limits), FAddress(std::move(Address)), FPort(Port) {}

  // The port listened on, or 0 with the reason in Error.
  uint16_t WaitStarted(std::string& Error) {
    // get() blocks until run() sets the promise on either path. A promise's future can be taken
    // only once, so this may be called only once.
    auto [Port, Why] = FStarted.get_future().get();
    Error = Why;
    return Port;
  }
  // Null until listening succeeds and again once the event loop has ended.
  const TBoundedTcpServer* Server() const { return FServer.load(); }

 protected:
  // Face and the server are made here, not in the constructor, so these QObjects belong to this
  // thread rather than to the caller's.
  void run() override {
    // Clients get the processor after the exchange: this thread yields to the console's.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), ServeThreadNice);
    THttpFace Face(FBoard);
    // Binding hands the listening server to the face, which deletes it with itself.
    auto* Tcp = new TBoundedTcpServer(FLimits, &Face);
    if (!Tcp->listen(FAddress, FPort)) {
      // The failure carries port 0 and Qt's error text; run returns without an event loop, so
      // Start's wait() returns at once.
      FStarted.set_value({0, Tcp->errorString().toStdString()});
      return;
    }
    Face.bind(Tcp);
    FServer = Tcp;
    // serverPort() is the port actually bound, which differs from FPort when 0 asked for a free
    // one.
    FStarted.set_value({Tcp->serverPort(), ""});
    exec();
    // Cleared before Face, and the server it deletes, go out of scope at the end of run.
    FServer = nullptr;
  }

 private:
  const TSnapshotBoard& FBoard;
  TServeLimits FLimits;
  QHostAddress FAddress;
  uint16_t FPort;
  std::promise<std::pair<uint16_t, std::string>> FStarted;
  std::atomic<const TBoundedTcpServer*> FServer{nullptr};
};

TServe::TServe(TConsole& Console, TQtCanvas* Canvas, const TServeLimits& Limits)
    : FFeed(Console, Canvas), FLimits(Limits) {
  // FTicks counts timeouts, so ticks 4, 8 and 12 carry pictures: at 250 ms apart, once a second.
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Publish(++FTicks % ServePicturesEvery == 0); });
}

// Stopping the timer first ends publishing. quit() ends exec() and wait() joins the thread, all
// before FBoard, which the thread reads, is destroyed.
TServe::~TServe() {
  FTimer.stop();
  if (FThread) {
    FThread->quit();
    FThread->wait();
  }
}

bool TServe::Start(const std::string& Host, uint16_t Port, std::string& Error) {
  QHostAddress Address;
  // A host name such as "localhost" fails here; no name lookup is made.
  if (!Address.setAddress(QString::fromStdString(Host))) {
    Error = "\"" + Host + "\" is not a numeric address";
    return false;
  }
  if (FThread) {
    Error = "already serving";
    return false;
  }
  // Published before the thread starts, so the board holds a snapshot before any request can
  // arrive.
  Publish(true);
  FThread = std::make_unique<TServeThread>(FBoard, FLimits, Address, Port);
  FThread->start();
  FPort = FThread->WaitStarted(Error);
  if (FPort == 0) {
    // run() has already returned on failure; wait() joins it before the QThread is destroyed.
    FThread->wait();
    FThread.reset();
    return false;
  }
  FTimer.start(ServeSnapshotIntervalMs);
  return true;
}

void TServe::Publish(bool Pictures) {
  // Take runs on the console's thread; the snapshot is const and shared with the board, which the
  // server answers from.
  FBoard.Publish(std::make_shared<const TServeSnapshot>(FFeed.Take(SteadyNowMs(), Pictures)));
}

int TServe::OpenConnections() const {
  const TBoundedTcpServer* S = FThread ? FThread->Server() : nullptr;
  return S != nullptr ? S->OpenConnections() : 0;
}

int64_t TServe::ClosedByBounds() const {
  const TBoundedTcpServer* S = FThread ? FThread->Server() : nullptr;
  return S != nullptr ? S->ClosedByBounds() : 0;
}
