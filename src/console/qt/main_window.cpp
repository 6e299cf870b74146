#include "console/qt/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "console/qt/main_surface.h"
#include "console/qt/precession_window.h"
#include "console/qt/window_placement.h"

// A secondary window: shown and hidden as its model says; its close button goes to the model.
class TSecondaryWindowWidget final : public QWidget {
 public:
  TSecondaryWindowWidget(TSecondaryWindow& Model, const TWindowLayout& Layout, TEventDispatch Dispatch)
      : QWidget(nullptr, Qt::Window), FModel(Model), FDispatch(std::move(Dispatch)) {
    setObjectName(QString::fromUtf8(Layout.Name));
    StyleWindow(*this, Layout);
    setFixedSize(Layout.Bounds.Width, Layout.Bounds.Height);
    FDesign = Layout.Bounds;
    PlaceWindowOnScreen(*this, FDesign);
  }

  void SyncVisibility() {
    if (FModel.Visible() && !isVisible()) show();
    if (!FModel.Visible() && isVisible()) hide();
  }

 protected:
  void closeEvent(QCloseEvent* Event) override {
    FDispatch([this] { FModel.Close(); });
    Event->accept();
  }
  void showEvent(QShowEvent* Event) override {
    // Placed as it is first shown (the screens may have changed since the start), and once more
    // when the window manager's frame is known.
    if (!FShownOnce && !Event->spontaneous()) {
      PlaceWindowOnScreen(*this, FDesign);
      WhenFramed(*this, [this] { PlaceWindowOnScreen(*this, FDesign); });
    }
    FShownOnce = true;
  }

 private:
  TSecondaryWindow& FModel;
  TEventDispatch FDispatch;
  TBounds FDesign;
  bool FShownOnce = false;
};

TMainWindow::TMainWindow(TConsole& Console, TQtCanvas& Canvas)
    : QWidget(nullptr, Qt::Window), FConsole(Console), FCanvas(Canvas) {
  const TWindowLayout& Layout = FrmMainWindow();
  setObjectName(QString::fromUtf8(Layout.Name));
  StyleWindow(*this, Layout);
  // The content at its designed size, in a scroll area that shows bars only when the window had
  // to be made smaller than it to fit the screen.
  FSurface = new TMainSurface(nullptr, Canvas);
  FScroll = new QScrollArea(this);
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setWidget(FSurface);
  auto* Fill = new QVBoxLayout(this);
  Fill->setContentsMargins(0, 0, 0, 0);
  Fill->addWidget(FScroll);
  setFixedSize(MainWindowClientWidth, MainWindowClientHeight);
  PlaceWindowOnScreen(*this, Layout.Bounds);

  const TEventDispatch Dispatcher = [this](const std::function<void()>& Handler) { Dispatch(Handler); };
  FView = std::make_unique<TFormView<TFormMain>>(*FSurface, Console.Form(), FrmMainLayout(), Dispatcher);
  FSurface->OnBareClick = [this] { Dispatch([this] { FConsole.FormClick(); }); };

  FLargeADC = std::make_unique<TSecondaryWindowWidget>(Console.FrmLargeADC(), FrmLargeADCWindow(), Dispatcher);
  FLargeADCView =
      std::make_unique<TFormView<TFormLargeADC>>(*FLargeADC, Console.FrmLargeADC(), FrmLargeADCLayout(), Dispatcher);
  FCorrections = std::make_unique<TSecondaryWindowWidget>(Console.FrmCorrections(), FrmCorrectionsWindow(), Dispatcher);
  FCorrectionsView = std::make_unique<TFormView<TFormCorrections>>(*FCorrections, Console.FrmCorrections(),
                                                                   FrmCorrectionsLayout(), Dispatcher);
  FPrecession = std::make_unique<TPrecessionWindow>(Console, Dispatcher);

  // What the drawing changed is repainted once, after the handler that drew: only that area, and
  // nothing while the window is not to be seen.
  FCanvas.OnChanged = [this] { QMetaObject::invokeMethod(this, &TMainWindow::RepaintChanged, Qt::QueuedConnection); };
  if (QWidget* Memo = findChild<QWidget*>(QString::fromUtf8(Layout.FocusControl))) Memo->setFocus();
}

TMainWindow::~TMainWindow() {
  FCanvas.OnChanged = nullptr;
}

void TMainWindow::Dispatch(const std::function<void()>& Handler) {
  FConsole.Dispatch(Handler);
  SyncAll();
}

bool TMainWindow::Unseen() const {
  return !isVisible() || isMinimized();
}

void TMainWindow::RepaintChanged() {
  // Unseen, the area stays to be taken: the window is repainted whole when it is seen again.
  if (Unseen()) return;
  const TQtCanvas::TArea A = FCanvas.TakeChangedArea();
  if (!A.Empty()) FSurface->update(A.Left, A.Top, A.Right - A.Left, A.Bottom - A.Top);
}

void TMainWindow::SeenAgain() {
  FView->Sync();
  FCanvas.TakeChangedArea();
  FSurface->update();
}

void TMainWindow::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange && !Unseen()) SeenAgain();
}

void TMainWindow::SyncAll() {
  // Once shown, the main window's fields wait while it is minimised or hidden, and are brought up
  // to date when it is seen again; before it is first shown they keep in step.
  if (!FShownOnce || !Unseen()) FView->Sync();
  // A secondary window is shown or hidden first; its fields are kept in step only while it is
  // shown, and brought up to date as it is shown.
  FLargeADC->SyncVisibility();
  FCorrections->SyncVisibility();
  if (FLargeADC->isVisible()) FLargeADCView->Sync();
  if (FCorrections->isVisible()) FCorrectionsView->Sync();
  FPrecession->Sync();
}

void TMainWindow::StartTimers() {
  // One timer wakes the window: the send timer's beat, on which the slower timers tick too.
  FWallClock.start();
  FBeat = std::make_unique<TTimerBeat>(FConsole.Form(), 0);
  auto* Send = new QTimer(this);
  Send->setObjectName(QStringLiteral("TimerSend"));
  Send->setInterval(FBeat->SendInterval());
  QObject::connect(Send, &QTimer::timeout, this, [this] {
    FBeat->Beat(
        FWallClock.elapsed(), [this](TTimer& Timer) { FConsole.Dispatch([&Timer] { Timer.Tick(); }); }, AfterSend);
    SyncAll();
  });
  Send->start();
}

QWidget* TMainWindow::LargeADCWindow() const {
  return FLargeADC.get();
}
QWidget* TMainWindow::CorrectionsWindow() const {
  return FCorrections.get();
}
TPrecessionWindow* TMainWindow::PrecessionWindow() const {
  return FPrecession.get();
}

QWidget* TMainWindow::Surface() const {
  return FSurface;
}

void TMainWindow::showEvent(QShowEvent* Event) {
  if (!FShownOnce && !Event->spontaneous()) {
    FitToScreen();
    WhenFramed(*this, [this] { FitToScreen(); });
  }
  FShownOnce = true;
  SeenAgain();
}

void TMainWindow::FitToScreen() {
  // Made smaller (with scroll bars) where the screen's free area cannot hold it whole, then put
  // at its place or as near to it as the screen allows.
  if (const QScreen* Screen = screen()) {
    const QSize Frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    setFixedSize(ClientSizeOnScreen(FSurface->size(), Screen->availableGeometry().size(), Frame,
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
  }
  PlaceWindowOnScreen(*this, FrmMainWindow().Bounds);
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
  // Closing the main window ends the program; nothing else runs.
  Event->accept();
  FLargeADC->hide();
  FCorrections->hide();
  FPrecession->hide();
  QApplication::quit();
}
