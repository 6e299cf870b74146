#pragma once
// The console's windows: the main window shows the drawing surface (compass and time display)
// under the controls built from the layout, and the two secondary windows follow their models'
// visibility. Every operator event and timer tick goes through the console's dispatch; afterwards
// all windows show the model's new state.

#include <QElapsedTimer>
#include <QWidget>
#include <memory>

#include "console/qt/form_view.h"
#include "console/timer_beat.h"
#include "console/u_main.h"
#include "displays/canvas_qt.h"

class TSecondaryWindowWidget;
class TPrecessionWindow;
class TMainSurface;
class QScrollArea;

class TMainWindow final : public QWidget {
 public:
  TMainWindow(TConsole& Console, TQtCanvas& Canvas);
  ~TMainWindow() override;

  // Runs Handler through the console's dispatch, then shows the result in every window.
  void Dispatch(const std::function<void()>& Handler);
  // Brings every widget and window in line with the model.
  void SyncAll();
  // Starts the window's timers on the wall clock, all on the send timer's beat (one wake-up and
  // one frame per exchange); they run until the program ends.
  void StartTimers();
  // Runs after each tick of the send timer started by StartTimers (the embedded simulator
  // answers there).
  std::function<void()> AfterSend;

  QWidget* LargeADCWindow() const;
  QWidget* CorrectionsWindow() const;
  TPrecessionWindow* PrecessionWindow() const;
  // The content at its designed size: the drawing surface and the controls on it.
  QWidget* Surface() const;

 protected:
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  // Minimised or hidden: nothing of it is drawn or brought up to date.
  bool Unseen() const;
  void RepaintChanged();
  // Shown or restored: its fields brought up to date and the whole surface repainted.
  void SeenAgain();
  void FitToScreen();

  TConsole& FConsole;
  TQtCanvas& FCanvas;
  TMainSurface* FSurface;
  QScrollArea* FScroll;
  std::unique_ptr<TFormView<TFormMain>> FView;
  std::unique_ptr<TSecondaryWindowWidget> FLargeADC;
  std::unique_ptr<TSecondaryWindowWidget> FCorrections;
  std::unique_ptr<TFormView<TFormLargeADC>> FLargeADCView;
  std::unique_ptr<TFormView<TFormCorrections>> FCorrectionsView;
  std::unique_ptr<TPrecessionWindow> FPrecession;
  QElapsedTimer FWallClock;
  std::unique_ptr<TTimerBeat> FBeat;
  // Shown at least once: placed on the screen and watching for the window manager's frame.
  bool FShownOnce = false;
};
