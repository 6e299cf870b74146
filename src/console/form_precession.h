#pragma once
// The Precession window as data: the site's latitude (the one field the operator edits; Enter
// stores it), Foucault's rate there, and one row of figures for each span: the measured rate,
// its standard error and number of swings, Airy's rate, the expected rate with its standard
// error, how far the measured rate is off in percent and in sigma, and the span's verdict ("consistent
// with the law", or why its figures are withheld). While the running averages settle the window
// says "settling". The plot beside them is drawn from the tracker. Created hidden.

#include <cstdint>
#include <functional>

#include "analysis/precession_figures.h"
#include "analysis/suspension_figures.h"
#include "model/form_controls.h"
#include "model/form_window.h"

enum TPrecessionColumn {
  ColMeasured,
  ColStdErr,
  ColSwings,
  ColAiry,
  ColExpected,
  ColExpectedStdErr,
  ColOffPercent,
  ColSigma,
  PrecessionColumnCount
};

// The heading and the printf format of each column, and the caption of each span's row.
extern const char* const PrecessionColumnCaptions[PrecessionColumnCount];
extern const char* const PrecessionColumnFormats[PrecessionColumnCount];
extern const char* const PrecessionSpanCaptions[PrecessionSpanCount];

class TFormPrecession : public TSecondaryWindow {
 public:
  TFormPrecession();
  TFormPrecession(const TFormPrecession&) = delete;
  TFormPrecession& operator=(const TFormPrecession&) = delete;

  TTextField TbxLatitude;
  // The operator pressed Enter in the latitude field.
  std::function<void()> OnLatitudeEnter;
  void LatitudeEnter() {
    if (OnLatitudeEnter) OnLatitudeEnter();
  }
  TTextField TbxFoucault;
  TTextField TbxFigures[PrecessionSpanCount][PrecessionColumnCount];
  TTextField TbxVerdict[PrecessionSpanCount];
  // "settling (NN swings)" while the running averages settle, else empty.
  TTextField TbxSettling;
  // The ellipse's part: the pendulum's own slope of the rate against the signed minor axis (last
  // hour and since Talk) beside Airy's, and the mean minor axis, each with its error.
  TTextField TbxEllipse;
  TTextField TbxMinorAxis;
  // "Swing plane stalled near 101.5 deg for 3.2 h, minor axis +11.75 mm" while it stands still.
  TTextField TbxStall;

  void ShowSettling(bool Settling, int Remaining);

  // The suspension from the last 24 hours of swings: the fit of the rate against azimuth, the
  // support's anisotropy, its stiff axis and the ellipse's damping time, each with its standard
  // error or "----" and why.
  TTextField TbxRateVsAzimuth;
  TTextField TbxAnisotropy;
  TTextField TbxStiffAxis;
  TTextField TbxEllipseDamping;
  void ShowSuspension(const TSuspensionFigures& Figures);
  uint64_t SuspensionVersion() const { return FSuspensionVersion; }

  // Writes the figures into the read-only fields ("----" for unknown ones) and counts a new
  // state for the plot.
  void ShowFigures(const TPrecessionFigures& Figures);
  // Grows with every ShowFigures, so a view redraws its plot only when something changed.
  uint64_t FiguresVersion() const { return FFiguresVersion; }

 private:
  uint64_t FFiguresVersion = 0;
  uint64_t FSuspensionVersion = 0;
};
