/*
 * Builds the Precession window: the text fields bound to the console's precession form, and two
 * plots drawn from the console's tracker, figures and suspension figures. The constructor places
 * group boxes of fields through AddField, which records each widget with its model field. Sync
 * later copies every recorded field's text into its widget and repaints a plot only when the
 * form's version counter for that plot has changed. The plots hold no data of their own and read
 * the console each time they paint. Typed latitude is copied into the form as it is edited, and
 * Enter and closing the window both go through the dispatch given to the constructor.
 */
#include "console/qt/precession_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "analysis/precession_text.h"

namespace {

constexpr TColor clPlotGrid = 0x404040;
constexpr TColor clPlotGreen = 0x00FF00;
constexpr TColor clPlotRed = 0xFF0000;
constexpr TColor clPlotCyan = 0x00FFFF;
constexpr TFontSpec FontHeading{FamilySans, 11, true, clWhite};

// Geometry of the window's parts.
constexpr int FieldWidth = 56;
// A field plus a 6-pixel gap, so column C starts at RowCaptionWidth + 12 + C * 62.
constexpr int ColumnStep = FieldWidth + 6;
constexpr int VerdictWidth = 140;
constexpr int FieldHeight = 20;
constexpr int RowCaptionWidth = 80;
constexpr int PlotWidth = 716;
constexpr int PlotHeight = 330;

// A tick step of about a fifth of Range from 1, 2, 5 times a power of ten.
double NiceStep(double Range) {
  // The floor of 1e-9 keeps log10 finite when Range is zero or negative. Example: Range 7 gives
  // Raw 1.4 and Power 1; 1 is below 1.4, so the step is 2.
  const double Raw = std::max(Range, 1e-9) / 5;
  const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (const double M : {1.0, 2.0, 5.0})
    if (M * Power >= Raw) return M * Power;
  // Reached when Raw is above five times Power: Range 30 gives Raw 6 and Power 1, so the step is
  // 10.
  return 10 * Power;
}

}  // namespace

// Built once, on the first call, and returned by reference; the constructor takes its name,
// position and size from it.
const TWindowLayout& FrmPrecessionWindow() {
  static const TWindowLayout Window{.ClassName = "TFrmPrecession",
                                    .Name = "FrmPrecession",
                                    .Caption = "Precession",
                                    .Bounds = {60, 40, 740, 964},
                                    .Color = clSkyBlue,
                                    .Font = FontWindowDefault};
  return Window;
}

TPrecessionPlot::TPrecessionPlot(QWidget* Parent, const TConsole& Console) : QWidget(Parent), FConsole(Console) {
  setObjectName("PlotPrecession");
  // Painting costs nothing underneath because paintEvent fills the whole rect black before drawing
  // anything else.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPrecessionPlot::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), Qt::black);
  P.setFont(ToQFont(FontInGroup));
  const auto& Swings = FConsole.Precession().Tracker().Plot();
  const TPrecessionFigures& F = FConsole.PrecessionFigures();
  // Room for labels: 76 px at the left for degrees, 22 px at the bottom for hours. The upper two
  // thirds hold the angle and the lower third holds the residual.
  const int Left = 76, Right = width() - 10, Top = 8, Bottom = height() - 22;
  const int Split = Top + (Bottom - Top) * 2 / 3;  // angle above, residual below
  P.setPen(ToQColor(clWhite));
  // With fewer than two swings there is no time span to scale, so the means and the axes below are
  // never computed.
  if (Swings.size() < 2) {
    P.drawText(rect(), Qt::AlignCenter, "No swings since Talk went on");
    return;
  }
  // The reference: the law since Talk (Foucault's rate with the ellipse's turns times their
  // terms, so it bends where the ellipse turns the plane), else the measured rate's line,
  // through the swings' centre.
  const TPrecessionSpanFigures& Talk = F.Spans[SpanSinceTalk];
  // The Foucault line is used only when the since-Talk span is published and its rate is finite.
  // Otherwise the measured rate is used and Terms stay zero, so the reference is a straight line.
  const bool Expected = Talk.Published() && std::isfinite(Talk.FoucaultDegPerHour);
  const double Slope = Expected ? Talk.FoucaultDegPerHour : Talk.Measured.RateDegPerHour;
  std::array<double, EllipseTermCount> Terms{};
  if (Expected) Terms = Talk.EllipseTerms.Value;
  // The reference passes through the swings' centre: at the mean time and the mean turns it equals
  // the mean angle.
  double MeanT = 0, MeanY = 0;
  std::array<double, EllipseTermCount> MeanTurn{};
  for (const TTrackedSwing& S : Swings) {
    MeanT += S.TimeS, MeanY += S.AngleDeg;
    for (int J = 0; J < EllipseTermCount; ++J) MeanTurn[J] += S.Turns[J];
  }
  const double Count = static_cast<double>(Swings.size());
  MeanT /= Count;
  MeanY /= Count;
  for (double& M : MeanTurn) M /= Count;
  // Example: Slope 10 deg/h, a swing 360 s after the mean time with turns equal to the mean, gives
  // MeanY + 10 / 3600 * 360 = MeanY + 1.
  const auto Reference = [&](const TTrackedSwing& S) {
    double Y = MeanY + Slope / 3600.0 * (S.TimeS - MeanT);
    for (int J = 0; J < EllipseTermCount; ++J) Y += Terms[J] * (S.Turns[J] - MeanTurn[J]);
    return Y;
  };

  const double T0 = Swings.front().TimeS;
  // A span of at least 600 s keeps the X scale from dividing by zero when all swings share one
  // time.
  const double T1 = std::max(Swings.back().TimeS, T0 + 600);
  // RMax starts at 0.05 so the residual scale is never zero, even when every swing lies on the
  // reference.
  double YMin = Swings.front().AngleDeg, YMax = YMin, RMax = 0.05;
  for (const TTrackedSwing& S : Swings) {
    YMin = std::min(YMin, S.AngleDeg);
    YMax = std::max(YMax, S.AngleDeg);
    // With no finite slope the reference is skipped, and RMax stays 0.05.
    if (std::isfinite(Slope)) RMax = std::max(RMax, std::fabs(S.AngleDeg - Reference(S)));
  }
  // At least half a degree of padding, so a flat angle still gives YMax > YMin.
  const double Pad = std::max(0.5, (YMax - YMin) * 0.05);
  YMin -= Pad;
  YMax += Pad;
  // 10% headroom keeps the largest residual off the box's edge.
  RMax *= 1.1;
  const auto X = [&](double T) { return Left + (T - T0) / (T1 - T0) * (Right - Left); };
  // The angle box runs from Top to Split - 4 and the residual box from Split + 4 to Bottom,
  // leaving an 8-pixel gap between them.
  const auto YAngle = [&](double Y) { return Split - 4 - (Y - YMin) / (YMax - YMin) * (Split - 4 - Top); };
  // Zero sits at the middle of the lower box, and plus or minus RMax at its top and bottom edges.
  const auto YResidual = [&](double R) { return (Split + 4 + Bottom) / 2.0 - R / RMax * (Bottom - Split - 4) / 2.0; };

  // Grid and scales: hours since talking started, degrees at the left.
  P.setPen(ToQColor(clPlotGrid));
  P.drawRect(Left, Top, Right - Left, Split - 4 - Top);
  P.drawRect(Left, Split + 4, Right - Left, Bottom - Split - 4);
  const double HourStep = NiceStep((T1 - T0) / 3600.0);
  // Grid lines start at the first multiple of HourStep at or after T0, measured in hours of TimeS.
  for (double H = std::ceil(T0 / 3600.0 / HourStep) * HourStep; H * 3600.0 <= T1; H += HourStep) {
    const int XH = static_cast<int>(X(H * 3600.0));
    P.setPen(ToQColor(clPlotGrid));
    P.drawLine(XH, Top, XH, Bottom);
    P.setPen(ToQColor(clWhite));
    P.drawText(QRect(XH - 30, Bottom + 2, 60, 18), Qt::AlignHCenter | Qt::AlignTop, QString::number(H, 'g', 4));
  }
  const double DegStep = NiceStep(YMax - YMin);
  for (double D = std::ceil(YMin / DegStep) * DegStep; D <= YMax; D += DegStep) {
    const int YD = static_cast<int>(YAngle(D));
    P.setPen(ToQColor(clPlotGrid));
    P.drawLine(Left, YD, Right, YD);
    P.setPen(ToQColor(clWhite));
    P.drawText(QRect(0, YD - 9, Left - 4, 18), Qt::AlignRight | Qt::AlignVCenter, QString::number(D, 'g', 6));
  }
  P.drawText(QRect(Left + 4, Top + 2, 300, 16), Qt::AlignLeft, "Swing plane deg");
  P.drawText(QRect(0, Bottom + 2, Left - 4, 18), Qt::AlignRight | Qt::AlignTop, "h since Talk");

  // The swings, one column of pixels at a time (its lowest to its highest angle), so a day of
  // swings costs one pass.
  const int Columns = Right - Left + 1;
  // Unused columns keep Low at +infinity and High at -infinity, so the Low <= High tests below
  // skip them.
  std::vector<double> Low(Columns, INFINITY), High(Columns, -INFINITY), RLow(Columns, INFINITY),
      RHigh(Columns, -INFINITY), Line(Columns, 0), LineCount(Columns, 0);
  for (const TTrackedSwing& S : Swings) {
    // The clamp keeps a swing at T1, whose X is Right, inside the last column.
    const int C = std::clamp(static_cast<int>(X(S.TimeS)) - Left, 0, Columns - 1);
    Low[C] = std::min(Low[C], S.AngleDeg);
    High[C] = std::max(High[C], S.AngleDeg);
    if (std::isfinite(Slope)) {
      const double Ref = Reference(S);
      const double R = S.AngleDeg - Ref;
      RLow[C] = std::min(RLow[C], R);
      RHigh[C] = std::max(RHigh[C], R);
      // Reference values are summed per column so the red curve gets one averaged point for each
      // column that has swings.
      Line[C] += Ref, LineCount[C] += 1;
    }
  }
  P.setPen(ToQColor(clPlotGreen));
  for (int C = 0; C < Columns; ++C)
    if (Low[C] <= High[C]) P.drawLine(QPointF(Left + C, YAngle(Low[C])), QPointF(Left + C, YAngle(High[C])));

  // Without a reference the green angle trace is already drawn; only the residual box gets the
  // message.
  if (!std::isfinite(Slope)) {
    P.setPen(ToQColor(clWhite));
    P.drawText(QRect(Left, Split + 4, Right - Left, Bottom - Split - 4), Qt::AlignCenter, "No line to compare with");
    return;
  }
  // The reference on top of the swings, dashed so that they show through.
  P.setPen(QPen(ToQColor(clPlotRed), 1, Qt::DashLine));
  QPolygonF Curve;
  for (int C = 0; C < Columns; ++C)
    if (LineCount[C] > 0) Curve << QPointF(Left + C, YAngle(Line[C] / LineCount[C]));
  P.drawPolyline(Curve);
  P.setPen(ToQColor(clPlotRed));
  P.drawText(QRect(Left + 4, Top + 18, 500, 16), Qt::AlignLeft,
             QString::fromStdString(Expected ? "expected: Foucault " + FigureText("%+.3f", Slope) +
                                                   " deg/h with the ellipse's turns"
                                             : "measured " + FigureText("%+.3f", Slope) + " deg/h"));

  P.setPen(ToQColor(clPlotGrid));
  // The residual's zero line.
  P.drawLine(Left, static_cast<int>(YResidual(0)), Right, static_cast<int>(YResidual(0)));
  P.setPen(ToQColor(clPlotCyan));
  for (int C = 0; C < Columns; ++C)
    if (RLow[C] <= RHigh[C]) P.drawLine(QPointF(Left + C, YResidual(RLow[C])), QPointF(Left + C, YResidual(RHigh[C])));
  P.setPen(ToQColor(clWhite));
  // The residual box's edges are labelled with plus and minus RMax.
  P.drawText(QRect(0, static_cast<int>(YResidual(RMax)) - 2, Left - 4, 18), Qt::AlignRight | Qt::AlignTop,
             QString::number(RMax, 'f', 2));
  P.drawText(QRect(0, static_cast<int>(YResidual(-RMax)) - 16, Left - 4, 18), Qt::AlignRight | Qt::AlignBottom,
             QString::number(-RMax, 'f', 2));
  P.drawText(QRect(Left + 4, Split + 6, 300, 16), Qt::AlignLeft, "Residual deg");
}

TAzimuthPlot::TAzimuthPlot(QWidget* Parent, const TConsole& Console) : QWidget(Parent), FConsole(Console) {
  setObjectName("PlotAzimuth");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TAzimuthPlot::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), Qt::black);
  P.setFont(ToQFont(FontInGroup));
  const TRateVsAzimuth& R = FConsole.Suspension().Figures().RateVsAzimuth;
  const int Left = 50, Right = width() - 8, Top = 8, Bottom = height() - 20;
  // Low and High span each finite bin's rate plus or minus its standard error; a missing error
  // counts as zero.
  double Low = INFINITY, High = -INFINITY;
  for (const TAzimuthBin& B : R.Bins)
    if (std::isfinite(B.RateDegPerHour)) {
      const double E = std::isfinite(B.StdErrDegPerHour) ? B.StdErrDegPerHour : 0;
      Low = std::min(Low, B.RateDegPerHour - E);
      High = std::max(High, B.RateDegPerHour + E);
    }
  P.setPen(ToQColor(clWhite));
  // Still infinite when no bin has a finite rate, so the comparison is false.
  if (!(Low <= High)) {
    P.drawText(rect(), Qt::AlignCenter, "No rates by azimuth yet");
    return;
  }
  // At least 0.05 deg/h of padding, so a single bin still gives High > Low.
  const double Pad = std::max(0.05, (High - Low) * 0.1);
  Low -= Pad;
  High += Pad;
  // Azimuth runs from 0 to 180 across the width, which is one period of sin 2(az - az0).
  const auto X = [&](double Az) { return Left + Az / 180.0 * (Right - Left); };
  const auto Y = [&](double Rate) { return Bottom - (Rate - Low) / (High - Low) * (Bottom - Top); };
  P.setPen(ToQColor(clPlotGrid));
  P.drawRect(Left, Top, Right - Left, Bottom - Top);
  P.setPen(ToQColor(clWhite));
  for (int Az = 0; Az <= 180; Az += 30)
    P.drawText(QRect(static_cast<int>(X(Az)) - 20, Bottom + 2, 40, 16), Qt::AlignHCenter | Qt::AlignTop,
               QString::number(Az));
  P.drawText(QRect(0, Top, Left - 4, 16), Qt::AlignRight | Qt::AlignTop, QString::number(High, 'f', 2));
  P.drawText(QRect(0, Bottom - 16, Left - 4, 16), Qt::AlignRight | Qt::AlignBottom, QString::number(Low, 'f', 2));
  // The bins: the mean rate with its standard error.
  P.setPen(ToQColor(clPlotGreen));
  for (const TAzimuthBin& B : R.Bins) {
    if (!std::isfinite(B.RateDegPerHour)) continue;
    const double XB = X(B.CentreDeg);
    P.drawEllipse(QPointF(XB, Y(B.RateDegPerHour)), 2.5, 2.5);
    if (std::isfinite(B.StdErrDegPerHour))
      P.drawLine(QPointF(XB, Y(B.RateDegPerHour - B.StdErrDegPerHour)),
                 QPointF(XB, Y(B.RateDegPerHour + B.StdErrDegPerHour)));
  }
  // The fit.
  if (std::isfinite(R.MeanDegPerHour) && std::isfinite(R.AmplitudeDegPerHour)) {
    // A missing phase is drawn as 0.
    const double Phase = std::isfinite(R.PhaseDeg) ? R.PhaseDeg : 0;
    P.setPen(ToQColor(clPlotRed));
    QPointF Last;
    // The fit is drawn as 90 segments, one every 2 degrees; Last is only read from the second
    // point onward.
    for (int Az = 0; Az <= 180; Az += 2) {
      // Example: mean 11, amplitude 0.5, phase 30, Az 75 gives sin(90°) = 1, so the rate is 11.5.
      const double Rate = R.MeanDegPerHour + R.AmplitudeDegPerHour * std::sin(2 * (Az - Phase) * M_PI / 180);
      const QPointF Point(X(Az), Y(Rate));
      if (Az > 0) P.drawLine(Last, Point);
      Last = Point;
    }
  }
  P.setPen(ToQColor(clWhite));
  P.drawText(QRect(Left + 4, Top + 2, 300, 16), Qt::AlignLeft, "Rate deg/h against azimuth deg");
}

// The window is top-level and has the fixed size given by the layout.
TPrecessionWindow::TPrecessionWindow(TConsole& Console, TEventDispatch Dispatch)
    : QWidget(nullptr, Qt::Window), FConsole(Console), FDispatch(std::move(Dispatch)) {
  const TWindowLayout& Layout = FrmPrecessionWindow();
  setObjectName(QString::fromUtf8(Layout.Name));
  StyleWindow(*this, Layout);
  move(Layout.Bounds.Left, Layout.Bounds.Top);
  setFixedSize(Layout.Bounds.Width, Layout.Bounds.Height);
  TFormPrecession& Form = Console.FrmPrecession();

  QWidget* Site = MakeGroupBox(this, "Site", FontGroupCaption, clDarkGreen);
  Site->setObjectName("GbxSite");
  Site->setGeometry(4, 2, 732, 52);
  MakeLabel(Site, "Latitude deg", FontInGroup, clParentColor)->setGeometry(8, 26, 80, 16);
  // Each edit copies the text into the form directly. Enter then runs the form's LatitudeEnter
  // through the dispatch, which reads the text already stored.
  QLineEdit* Latitude = AddField(Site, Form.TbxLatitude, "TbxLatitude", 92, 23, FieldWidth);
  Latitude->setToolTip("North positive; Enter stores it in Site.txt");
  QObject::connect(Latitude, &QLineEdit::textEdited, Latitude,
                   [&Form](const QString& Text) { Form.TbxLatitude.Text = Text.toStdString(); });
  QObject::connect(Latitude, &QLineEdit::returnPressed, Latitude,
                   [this, &Form] { FDispatch([&Form] { Form.LatitudeEnter(); }); });
  MakeLabel(Site, "Foucault deg/h", FontInGroup, clParentColor)->setGeometry(190, 26, 96, 16);
  AddField(Site, Form.TbxFoucault, "TbxFoucault", 290, 23, 70);
  AddField(Site, Form.TbxSettling, "TbxSettling", 400, 23, 180);

  QWidget* Rates = MakeGroupBox(this, "Rates deg/h", FontGroupCaption, clDarkGreen);
  Rates->setObjectName("GbxRates");
  Rates->setGeometry(4, 58, 732, 152);
  for (int C = 0; C < PrecessionColumnCount; ++C)
    MakeLabel(Rates, PrecessionColumnCaptions[C], FontHeading, clParentColor)
        ->setGeometry(RowCaptionWidth + 12 + C * ColumnStep, 24, FieldWidth, 16);
  MakeLabel(Rates, "Verdict", FontHeading, clParentColor)
      ->setGeometry(RowCaptionWidth + 12 + PrecessionColumnCount * ColumnStep, 24, VerdictWidth, 16);
  // One row per span, 26 px apart, with object names carrying the span and column indices.
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    const int Top = 44 + S * 26;
    MakeLabel(Rates, PrecessionSpanCaptions[S], FontInGroup, clParentColor)
        ->setGeometry(8, Top + 3, RowCaptionWidth, 16);
    for (int C = 0; C < PrecessionColumnCount; ++C) {
      const std::string Name = "TbxPrecession_" + std::to_string(S) + "_" + std::to_string(C);
      AddField(Rates, Form.TbxFigures[S][C], Name.c_str(), RowCaptionWidth + 12 + C * ColumnStep, Top, FieldWidth);
    }
    const std::string Name = "TbxVerdict_" + std::to_string(S);
    AddField(Rates, Form.TbxVerdict[S], Name.c_str(), RowCaptionWidth + 12 + PrecessionColumnCount * ColumnStep, Top,
             VerdictWidth);
  }

  QWidget* PlotBox = MakeGroupBox(this, "Swing Plane, last 24 h", FontGroupCaption, clBlack);
  PlotBox->setObjectName("GbxPlot");
  PlotBox->setGeometry(4, 214, 732, PlotHeight + 72);
  // Both plots are children of their group boxes; the pointers are kept so Sync can repaint them.
  FPlot = new TPrecessionPlot(PlotBox, Console);
  FPlot->setGeometry(8, 24, PlotWidth, PlotHeight + 40);

  QWidget* Suspension = MakeGroupBox(this, "Suspension, last 24 h", FontGroupCaption, clDarkGreen);
  Suspension->setObjectName("GbxSuspension");
  Suspension->setGeometry(4, 620, 732, 236);
  // One caption-over-field pair per row, 48 px apart, to the left of the azimuth plot.
  const struct {
    const char* Caption;
    TTextField* Field;
    const char* Name;
  } Rows[] = {{"Rate fit deg/h", &Form.TbxRateVsAzimuth, "TbxRateVsAzimuth"},
              {"Anisotropy ppm", &Form.TbxAnisotropy, "TbxAnisotropy"},
              {"Stiff axis deg", &Form.TbxStiffAxis, "TbxStiffAxis"},
              {"Ellipse damping s", &Form.TbxEllipseDamping, "TbxEllipseDamping"}};
  for (int K = 0; K < 4; ++K) {
    MakeLabel(Suspension, Rows[K].Caption, FontInGroup, clParentColor)->setGeometry(8, 26 + K * 48, 300, 16);
    AddField(Suspension, *Rows[K].Field, Rows[K].Name, 8, 44 + K * 48, 300);
  }
  FAzimuthPlot = new TAzimuthPlot(Suspension, Console);
  FAzimuthPlot->setGeometry(320, 22, 404, 206);

  QWidget* Ellipse = MakeGroupBox(this, "Ellipse and stall", FontGroupCaption, clDarkGreen);
  Ellipse->setObjectName("GbxEllipse");
  Ellipse->setGeometry(4, 860, 732, 100);
  MakeLabel(Ellipse, "Rate per mm of minor axis", FontInGroup, clParentColor)->setGeometry(8, 26, 160, 16);
  AddField(Ellipse, Form.TbxEllipse, "TbxEllipse", 172, 23, 552);
  MakeLabel(Ellipse, "Minor axis", FontInGroup, clParentColor)->setGeometry(8, 50, 160, 16);
  AddField(Ellipse, Form.TbxMinorAxis, "TbxMinorAxis", 172, 47, 552);
  MakeLabel(Ellipse, "Stall", FontInGroup, clParentColor)->setGeometry(8, 74, 160, 16);
  AddField(Ellipse, Form.TbxStall, "TbxStall", 172, 71, 552);
  // The window opens shown or hidden as the form says, with its fields already filled.
  Sync();
}

QLineEdit* TPrecessionWindow::AddField(QWidget* Parent, TTextField& Field, const char* Name, int Left, int Top,
                                       int Width) {
  // The widget is read-only exactly when the model field is.
  QLineEdit* W = MakeTextField(Parent, FontField, Field.ReadOnly, true);
  W->setObjectName(QString::fromUtf8(Name));
  W->setGeometry(Left, Top, Width, FieldHeight);
  // Sync reads these pairs later, so each form field must outlive the window.
  FFields.push_back({W, &Field});
  return W;
}

void TPrecessionWindow::Sync() {
  const TFormPrecession& Form = FConsole.FrmPrecession();
  // Visibility follows the form, and a hidden window skips every update.
  if (Form.Visible() && !isVisible()) show();
  if (!Form.Visible() && isVisible()) hide();
  if (!isVisible()) return;
  for (const TBoundField& B : FFields) ShowText(*B.Widget, *B.Field);
  // The starting value is all ones, so the first visible Sync repaints unless the counter itself
  // has that value.
  if (Form.SuspensionVersion() != FShownSuspension) {
    FShownSuspension = Form.SuspensionVersion();
    FAzimuthPlot->update();
  }
  // The swing plot is repainted only when the figures change, because painting it walks every
  // swing.
  if (Form.FiguresVersion() == FShownVersion) return;
  FShownVersion = Form.FiguresVersion();
  FPlot->update();
}

void TPrecessionWindow::closeEvent(QCloseEvent* Event) {
  // Closing runs the form's Close through the dispatch; accepting the event lets Qt hide the
  // window now.
  FDispatch([this] { FConsole.FrmPrecession().Close(); });
  Event->accept();
}
