/*
 * Copies the controller's readings and lamp states onto the form fields through tables. Each table
 * pairs a form member with a width and a way to read its value from the process image or lamp set.
 * Each Show call walks its table and writes right-aligned integers, one-decimal reals from tenths,
 * or lamp colours. The position goes on to the position presenter. The large ADC window's fields
 * are written only while the parameters say that window is shown.
 */
#include "console/report_presenter.h"

#include <charconv>
#include <string>

#include "logging/text_format.h"

namespace {

// An integer right-aligned in Width, as "%<Width>d" writes it.
std::string IntText(int64_t Value, int Width) {
  // Twenty-four chars hold any int64_t in decimal, sign included (at most 20 characters), so
  // to_chars cannot run out of room and its error code goes unchecked.
  char Digits[24];
  const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  const int Length = static_cast<int>(Result.ptr - Digits);
  // A number longer than Width is not cut: 42 in width 4 gives "  42", and 12345 in width 4 gives
  // "12345".
  std::string Text(Width > Length ? static_cast<size_t>(Width - Length) : 0, ' ');
  Text.append(Digits, static_cast<size_t>(Length));
  return Text;
}

// Reading<&M> turns an integer member of the process image, whatever its type, into a function
// with one common signature. This lets a single table mix fields of differing integer types.
template <auto Member>
int64_t Reading(const TProcessImage& I) {
  return static_cast<int64_t>(I.*Member);
}

// A read-only field of the main window and the integer it shows.
struct TReadingField {
  TTextField TFormMain::*Field;
  int Width;
  int64_t (*Value)(const TProcessImage&);
};

using TImg = TProcessImage;
using TFrm = TFormMain;

// One row per main-window field, written in this order. Showing a further reading means adding a
// row with the form member, its width and the image member.
const TReadingField ReadingFields[] = {
    {&TFrm::TbxFirmwareBuildDate, 6, Reading<&TImg::FirmwareBuildDate>},
    {&TFrm::TbxAdcCenter_Cap, 4, Reading<&TImg::ADC_Center_Cap>},
    {&TFrm::TbxAPeakCenter_Cap, 4, Reading<&TImg::APeakCenter_Cap>},
    {&TFrm::TbxABaseCenter_Cap, 5, Reading<&TImg::ABaseCenter_Cap>},
    {&TFrm::TbxTPasscenter_Cap, 5, Reading<&TImg::TPassCenter_Cap>},
    {&TFrm::TbxHalfHeightCenter_Cap, 5, Reading<&TImg::HalfHeightCenter_Cap>},
    {&TFrm::TbxWidthCenter_Cap, 4, Reading<&TImg::WidthCenter_Cap>},
    {&TFrm::TbxAdcCenter_Mag, 5, Reading<&TImg::ADC_Center_Mag>},
    {&TFrm::TbxAPeakCenter_Mag, 5, Reading<&TImg::APeakCenter_Mag>},
    {&TFrm::TbxAMidCenter_Mag, 5, Reading<&TImg::AMidCenter_Mag>},
    {&TFrm::TbxTPassCenter_Mag, 4, Reading<&TImg::TPassCenter_Mag>},
    {&TFrm::TbxAdcRim_Cap, 4, Reading<&TImg::ADC_Rim_Cap>},
    {&TFrm::TbxAdcRim_Mag, 4, Reading<&TImg::ADC_Rim_Mag>},
    {&TFrm::TbxAMidRim_Mag, 4, Reading<&TImg::AMidRim_Mag>},
    {&TFrm::TbxAPeakRim1_Mag, 4, Reading<&TImg::APeakRim1_Mag>},
    {&TFrm::TbxAPeakRim2_Mag, 4, Reading<&TImg::APeakRim2_Mag>},
    {&TFrm::TbxTPassRim1_Mag, 4, Reading<&TImg::TPassRim1_Mag>},
    {&TFrm::TbxTPassRim2_Mag, 4, Reading<&TImg::TPassRim2_Mag>},
    {&TFrm::TbxBME_Hygro, 3, Reading<&TImg::BME_Hygro>},
    {&TFrm::TbxNorth, 4, Reading<&TImg::ADC_North>},
    {&TFrm::TbxSouth, 4, Reading<&TImg::ADC_South>},
    {&TFrm::TbxEast, 4, Reading<&TImg::ADC_East>},
    {&TFrm::TbxWest, 4, Reading<&TImg::ADC_West>},
};

// The climate readings come in tenths and are shown as reals with one decimal.
struct TTenthsField {
  TTextField TFormMain::*Field;
  int Width;
  int16_t TProcessImage::*Value;
};

// A stored 215 is divided to 21.5 and handed to FormatFixed with width 5 and one decimal.
const TTenthsField TenthsFields[] = {
    {&TFrm::TbxBME_Temperature, 5, &TImg::BME_Temperature},
    {&TFrm::TbxBME_Baro, 6, &TImg::BME_Baro},
};

// The large ADC window's six fields, in the order they are written.
struct TLargeADCField {
  TTextField TFormLargeADC::*Field;
  int64_t (*Value)(const TProcessImage&);
};

// All six large-ADC fields share this width, so their table has no width column.
constexpr int LargeADCWidth = 4;

const TLargeADCField LargeADCFields[] = {
    {&TFormLargeADC::TbxNorth, Reading<&TImg::ADC_North>},
    {&TFormLargeADC::TbxSouth, Reading<&TImg::ADC_South>},
    {&TFormLargeADC::TbxEast, Reading<&TImg::ADC_East>},
    {&TFormLargeADC::TbxWest, Reading<&TImg::ADC_West>},
    {&TFormLargeADC::TbxCenter_Cap, Reading<&TImg::ADC_Center_Cap>},
    {&TFormLargeADC::TbxCenter_Mag, Reading<&TImg::ADC_Center_Mag>},
};

// Each lamp's label.
struct TLampLabel {
  TLabel TFormMain::*Label;
  bool TLampStates::*Lamp;
};

using TLamps = TLampStates;

// Each lamp flag selects its label's colour: IndicatorLit when the flag is set, IndicatorDark when
// it is clear.
const TLampLabel LampLabels[] = {
    {&TFrm::LblStatusSeenCenter_Mag, &TLamps::SeenCenter_Mag},
    {&TFrm::LblStatusMissedCenter_Mag, &TLamps::MissedCenter_Mag},
    {&TFrm::LblStatusSeenCenter_Cap, &TLamps::SeenCenter_Cap},
    {&TFrm::LblStatusMissedcenter_Cap, &TLamps::MissedCenter_Cap},
    {&TFrm::LblStatusSeenRim1_Mag, &TLamps::SeenRim1_Mag},
    {&TFrm::LblStatusMissedRim1_Mag, &TLamps::MissedRim1_Mag},
    {&TFrm::LblStatusSeenRim2_Mag, &TLamps::SeenRim2_Mag},
    {&TFrm::LblStatusMissedRim2_Mag, &TLamps::MissedRim2_Mag},
    {&TFrm::LblStatusHalfSwing, &TLamps::HalfSwing},
    {&TFrm::LblStatusHaveSync, &TLamps::HaveSync},
    {&TFrm::LblStatusMaxDriveLevel, &TLamps::MaxDriveLevel},
    {&TFrm::LblStatusMinDriveLevel, &TLamps::MinDriveLevel},
    {&TFrm::LblStatusDDS_FrequencyChanged, &TLamps::DDS_FrequencyChanged},
    {&TFrm::LblOverRangeCenter_Mag, &TLamps::OverRangeCenter_Mag},
    {&TFrm::LblOverRangeCenter_Cap, &TLamps::OverRangeCenter_Cap},
    {&TFrm::LblOverRangeRim1_Mag, &TLamps::OverRangeRim1_Mag},
    {&TFrm::LblOverRangeRim2_Mag, &TLamps::OverRangeRim2_Mag},
    {&TFrm::LblStatusDidReSyncMySelf, &TLamps::DidResyncMyself},
    {&TFrm::LblStatusBME280Error, &TLamps::BME280Error},
    {&TFrm::LblStatusGeneralError, &TLamps::GeneralError},
};

}  // namespace

TReportPresenter::TReportPresenter(TFormMain& FrmMain, TFormLargeADC& FrmLargeADC, const TParameterSet& Parameters,
                                   TPositionPresenter& Position)
    : FFrmMain(FrmMain), FFrmLargeADC(FrmLargeADC), FParameters(Parameters), FPosition(Position) {}

void TReportPresenter::ShowReadings(const TProcessImage& I) {
  for (const TReadingField& R : ReadingFields) (FFrmMain.*R.Field).Text = IntText(R.Value(I), R.Width);
  for (const TTenthsField& R : TenthsFields) (FFrmMain.*R.Field).Text = FormatFixed(I.*R.Value / 10.0, R.Width, 1);

  // While the large ADC window is hidden its fields are left untouched, so they keep the last
  // values written while it was shown.
  if (FParameters.ShowFormLargeADC) {
    for (const TLargeADCField& R : LargeADCFields) (FFrmLargeADC.*R.Field).Text = IntText(R.Value(I), LargeADCWidth);
  }
}

void TReportPresenter::ShowPeriod(uint32_t PeriodTime_Ticks) {
  // The period is shown in raw ticks, unconverted, in width 5.
  FFrmMain.TbxPeriodTime_ticks.Text = IntText(PeriodTime_Ticks, 5);
}

void TReportPresenter::ShowPosition(const TSwingGeometry& Geometry) {
  FPosition.Show(Geometry);
}

// Only rim 1's differences have fields; both are shown in width 5.
void TReportPresenter::ShowRim1Differences(const TRimDifferences& Differences) {
  FFrmMain.TbxTDiffRim1_Mag.Text = IntText(Differences.TDiff, 5);
  FFrmMain.TbxAPeakRim1Diff_Mag.Text = IntText(Differences.ADiff, 5);
}

void TReportPresenter::ShowLamps(const TLampStates& Lamps) {
  for (const TLampLabel& L : LampLabels) (FFrmMain.*L.Label).Color = Lamps.*L.Lamp ? IndicatorLit : IndicatorDark;
}
