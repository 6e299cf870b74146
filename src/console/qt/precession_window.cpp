#include "console/qt/precession_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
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
constexpr int FieldWidth = 70;
constexpr int FieldHeight = 20;
constexpr int RowCaptionWidth = 80;
constexpr int PlotWidth = 716;
constexpr int PlotHeight = 330;

// A tick step of about a fifth of Range from 1, 2, 5 times a power of ten.
double NiceStep(double Range) {
  const double Raw = std::max(Range, 1e-9) / 5;
  const double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (const double M : {1.0, 2.0, 5.0})
    if (M * Power >= Raw) return M * Power;
  return 10 * Power;
}

}  // namespace

const TWindowLayout& FrmPrecessionWindow() {
  static const TWindowLayout Window{.ClassName = "TFrmPrecession",
                                    .Name = "FrmPrecession",
                                    .Caption = "Precession",
                                    .Bounds = {60, 40, 740, 620},
                                    .Color = clSkyBlue,
                                    .Font = FontWindowDefault};
  return Window;
}

TPrecessionPlot::TPrecessionPlot(QWidget* Parent, const TConsole& Console) : QWidget(Parent), FConsole(Console) {
  setObjectName("PlotPrecession");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPrecessionPlot::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), Qt::black);
  P.setFont(ToQFont(FontInGroup));
  const auto& Swings = FConsole.Precession().Tracker().Plot();
  const TPrecessionFigures& F = FConsole.PrecessionFigures();
  const int Left = 76, Right = width() - 10, Top = 8, Bottom = height() - 22;
  const int Split = Top + (Bottom - Top) * 2 / 3;  // angle above, residual below
  P.setPen(ToQColor(clWhite));
  if (Swings.size() < 2) {
    P.drawText(rect(), Qt::AlignCenter, "No swings since Talk went on");
    return;
  }
  // The reference line: the expected rate, else the measured one, through the swings' centre.
  double Slope = F.Laws[Span24h].ExpectedDegPerHour;
  const bool Expected = std::isfinite(Slope);
  if (!Expected) Slope = F.Measured[Span24h].RateDegPerHour;
  double MeanT = 0, MeanY = 0;
  for (const TTrackedSwing& S : Swings) MeanT += S.TimeS, MeanY += S.AngleDeg;
  MeanT /= static_cast<double>(Swings.size());
  MeanY /= static_cast<double>(Swings.size());
  const auto Reference = [&](double T) { return MeanY + Slope / 3600.0 * (T - MeanT); };

  const double T0 = Swings.front().TimeS;
  const double T1 = std::max(Swings.back().TimeS, T0 + 600);
  double YMin = Swings.front().AngleDeg, YMax = YMin, RMax = 0.05;
  for (const TTrackedSwing& S : Swings) {
    YMin = std::min(YMin, S.AngleDeg);
    YMax = std::max(YMax, S.AngleDeg);
    if (std::isfinite(Slope)) RMax = std::max(RMax, std::fabs(S.AngleDeg - Reference(S.TimeS)));
  }
  const double Pad = std::max(0.5, (YMax - YMin) * 0.05);
  YMin -= Pad;
  YMax += Pad;
  RMax *= 1.1;
  const auto X = [&](double T) { return Left + (T - T0) / (T1 - T0) * (Right - Left); };
  const auto YAngle = [&](double Y) { return Split - 4 - (Y - YMin) / (YMax - YMin) * (Split - 4 - Top); };
  const auto YResidual = [&](double R) { return (Split + 4 + Bottom) / 2.0 - R / RMax * (Bottom - Split - 4) / 2.0; };

  // Grid and scales: hours since talking started, degrees at the left.
  P.setPen(ToQColor(clPlotGrid));
  P.drawRect(Left, Top, Right - Left, Split - 4 - Top);
  P.drawRect(Left, Split + 4, Right - Left, Bottom - Split - 4);
  const double HourStep = NiceStep((T1 - T0) / 3600.0);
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
  std::vector<double> Low(Columns, INFINITY), High(Columns, -INFINITY), RLow(Columns, INFINITY),
      RHigh(Columns, -INFINITY);
  for (const TTrackedSwing& S : Swings) {
    const int C = std::clamp(static_cast<int>(X(S.TimeS)) - Left, 0, Columns - 1);
    Low[C] = std::min(Low[C], S.AngleDeg);
    High[C] = std::max(High[C], S.AngleDeg);
    if (std::isfinite(Slope)) {
      const double R = S.AngleDeg - Reference(S.TimeS);
      RLow[C] = std::min(RLow[C], R);
      RHigh[C] = std::max(RHigh[C], R);
    }
  }
  P.setPen(ToQColor(clPlotGreen));
  for (int C = 0; C < Columns; ++C)
    if (Low[C] <= High[C]) P.drawLine(QPointF(Left + C, YAngle(Low[C])), QPointF(Left + C, YAngle(High[C])));

  if (!std::isfinite(Slope)) {
    P.setPen(ToQColor(clWhite));
    P.drawText(QRect(Left, Split + 4, Right - Left, Bottom - Split - 4), Qt::AlignCenter, "No line to compare with");
    return;
  }
  // The line on top of the swings, dashed so that they show through.
  P.setPen(QPen(ToQColor(clPlotRed), 1, Qt::DashLine));
  P.drawLine(QPointF(X(T0), YAngle(Reference(T0))), QPointF(X(T1), YAngle(Reference(T1))));
  P.setPen(ToQColor(clPlotRed));
  P.drawText(QRect(Left + 4, Top + 18, 400, 16), Qt::AlignLeft,
             QString::fromStdString((Expected ? "expected " : "measured ") + FigureText("%+.3f", Slope) + " deg/h"));

  P.setPen(ToQColor(clPlotGrid));
  P.drawLine(Left, static_cast<int>(YResidual(0)), Right, static_cast<int>(YResidual(0)));
  P.setPen(ToQColor(clPlotCyan));
  for (int C = 0; C < Columns; ++C)
    if (RLow[C] <= RHigh[C]) P.drawLine(QPointF(Left + C, YResidual(RLow[C])), QPointF(Left + C, YResidual(RHigh[C])));
  P.setPen(ToQColor(clWhite));
  P.drawText(QRect(0, static_cast<int>(YResidual(RMax)) - 2, Left - 4, 18), Qt::AlignRight | Qt::AlignTop,
             QString::number(RMax, 'f', 2));
  P.drawText(QRect(0, static_cast<int>(YResidual(-RMax)) - 16, Left - 4, 18), Qt::AlignRight | Qt::AlignBottom,
             QString::number(-RMax, 'f', 2));
  P.drawText(QRect(Left + 4, Split + 6, 300, 16), Qt::AlignLeft, "Residual deg");
}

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
  QLineEdit* Latitude = AddField(Site, Form.TbxLatitude, "TbxLatitude", 92, 23, FieldWidth);
  Latitude->setToolTip("North positive; Enter stores it in Site.txt");
  QObject::connect(Latitude, &QLineEdit::textEdited, Latitude,
                   [&Form](const QString& Text) { Form.TbxLatitude.Text = Text.toStdString(); });
  QObject::connect(Latitude, &QLineEdit::returnPressed, Latitude,
                   [this, &Form] { FDispatch([&Form] { Form.LatitudeEnter(); }); });
  MakeLabel(Site, "Foucault deg/h", FontInGroup, clParentColor)->setGeometry(190, 26, 96, 16);
  AddField(Site, Form.TbxFoucault, "TbxFoucault", 290, 23, FieldWidth);

  QWidget* Rates = MakeGroupBox(this, "Rates deg/h", FontGroupCaption, clDarkGreen);
  Rates->setObjectName("GbxRates");
  Rates->setGeometry(4, 58, 732, 152);
  for (int C = 0; C < PrecessionColumnCount; ++C)
    MakeLabel(Rates, PrecessionColumnCaptions[C], FontHeading, clParentColor)
        ->setGeometry(RowCaptionWidth + 12 + C * (FieldWidth + 16), 24, FieldWidth, 16);
  for (int S = 0; S < PrecessionSpanCount; ++S) {
    const int Top = 44 + S * 26;
    MakeLabel(Rates, PrecessionSpanCaptions[S], FontInGroup, clParentColor)
        ->setGeometry(8, Top + 3, RowCaptionWidth, 16);
    for (int C = 0; C < PrecessionColumnCount; ++C) {
      const std::string Name = "TbxPrecession_" + std::to_string(S) + "_" + std::to_string(C);
      AddField(Rates, Form.TbxFigures[S][C], Name.c_str(), RowCaptionWidth + 12 + C * (FieldWidth + 16), Top,
               FieldWidth);
    }
  }

  QWidget* PlotBox = MakeGroupBox(this, "Swing Plane, last 24 h", FontGroupCaption, clBlack);
  PlotBox->setObjectName("GbxPlot");
  PlotBox->setGeometry(4, 214, 732, PlotHeight + 72);
  FPlot = new TPrecessionPlot(PlotBox, Console);
  FPlot->setGeometry(8, 24, PlotWidth, PlotHeight + 40);
  Sync();
}

QLineEdit* TPrecessionWindow::AddField(QWidget* Parent, TTextField& Field, const char* Name, int Left, int Top,
                                       int Width) {
  QLineEdit* W = MakeTextField(Parent, FontField, Field.ReadOnly, true);
  W->setObjectName(QString::fromUtf8(Name));
  W->setGeometry(Left, Top, Width, FieldHeight);
  FFields.push_back({W, &Field});
  return W;
}

void TPrecessionWindow::Sync() {
  const TFormPrecession& Form = FConsole.FrmPrecession();
  if (Form.Visible() && !isVisible()) show();
  if (!Form.Visible() && isVisible()) hide();
  if (!isVisible()) return;
  for (const TBoundField& B : FFields) ShowText(*B.Widget, *B.Field);
  if (Form.FiguresVersion() == FShownVersion) return;
  FShownVersion = Form.FiguresVersion();
  FPlot->update();
}

void TPrecessionWindow::closeEvent(QCloseEvent* Event) {
  FDispatch([this] { FConsole.FrmPrecession().Close(); });
  Event->accept();
}
