#pragma once
// The Precession window: the site's latitude (Enter stores it), Foucault's rate, the figures of
// the four spans, and a plot of the unwrapped swing-plane angle over the last 24 hours with the
// expected line drawn through it and the residual from that line below. It shows the console's
// model and tracker and holds no behaviour of its own.

#include <QWidget>
#include <memory>
#include <vector>

#include "console/qt/form_widgets.h"
#include "console/u_main.h"

class QLineEdit;

const TWindowLayout& FrmPrecessionWindow();

// The plot of the last 24 hours.
class TPrecessionPlot final : public QWidget {
 public:
  TPrecessionPlot(QWidget* Parent, const TConsole& Console);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  const TConsole& FConsole;
};

// The rate against the swing plane's azimuth over the last 24 hours: the mean rate of each
// 10-degree bin with its standard error, and the fitted R0 + K sin 2(az - az0).
class TAzimuthPlot final : public QWidget {
 public:
  TAzimuthPlot(QWidget* Parent, const TConsole& Console);

 protected:
  void paintEvent(QPaintEvent* Event) override;

 private:
  const TConsole& FConsole;
};

class TPrecessionWindow final : public QWidget {
 public:
  TPrecessionWindow(TConsole& Console, TEventDispatch Dispatch);

  // Shows or hides the window as its model says and brings its fields and plot up to date.
  void Sync();
  TPrecessionPlot* Plot() const { return FPlot; }
  TAzimuthPlot* AzimuthPlot() const { return FAzimuthPlot; }

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  struct TBoundField {
    QLineEdit* Widget;
    const TTextField* Field;
  };
  QLineEdit* AddField(QWidget* Parent, TTextField& Field, const char* Name, int Left, int Top, int Width);

  TConsole& FConsole;
  TEventDispatch FDispatch;
  std::vector<TBoundField> FFields;
  TPrecessionPlot* FPlot = nullptr;
  TAzimuthPlot* FAzimuthPlot = nullptr;
  uint64_t FShownVersion = ~uint64_t{0};
  uint64_t FShownSuspension = ~uint64_t{0};
};
