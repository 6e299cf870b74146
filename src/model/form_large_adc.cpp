/*
 * Describes the large ADC window as data and builds its model from that data. The table holds six
 * direction and centre captions sized to their text and six read-only 250 x 100 reading fields.
 * The constructor runs ApplyLayout over it: each field starts with "1023" and read-only, and the
 * captions are skipped because they have no model object. The window row and the table are
 * function-local statics, built on the first call.
 */
#include "model/form_large_adc.h"

#include <map>
#include <string>

namespace {

using R = TLayoutRows<TFormLargeADC>;

constexpr TFontSpec FontDigits{FamilySans, 100, true, clBlack};
constexpr TFontSpec FontLetters{FamilySans, 40, true, clBlack};

// A reading: read-only, 250 x 100, "1023" until the first report, no mouse cursor over it.
constexpr TControlLayout<TFormLargeADC> Reading(const char* Name, TTextField TFormLargeADC::*Ref, int Left, int Top) {
  return R::Field(Name, Ref).At(Left, Top, 250, 100).Text("1023").Look(FontDigits).ReadOnlyField().NoCursor();
}

constexpr TControlLayout<TFormLargeADC> Letters(const char* Name, const char* Caption, int Left, int Top) {
  return R::Label(Name, Caption).At(Left, Top, 0, 0).Look(FontLetters);
}

}  // namespace

TFormLargeADC::TFormLargeADC() {
  std::map<std::string, TRadioGroup, std::less<>> NoRadioButtons;
  // No row is a radio button, so the group map stays empty and ends with the constructor.
  ApplyLayout(*this, FrmLargeADCLayout(), NoRadioButtons);
}

const TWindowLayout& FrmLargeADCWindow() {
  static const TWindowLayout Window{.ClassName = "TFrmLargeADC",
                                    .Name = "FrmLargeADC",
                                    .Caption = "Large ADC Values",
                                    .Bounds = {21, 87, 777, 340},
                                    .Color = clSkyBlue,
                                    .Font = FontWindowDefault};
  return Window;
}

const std::vector<TControlLayout<TFormLargeADC>>& FrmLargeADCLayout() {
  // Each reading sets its tab order explicitly, running West, East, South, Center_Cap, Center_Mag,
  // North (0 to 5), so the tab order does not follow the order of the rows.
  static const std::vector<TControlLayout<TFormLargeADC>> Layout{
      Letters("Label1", "Center_Cap", 536, 176),
      Letters("Label2", "Center_Mag", 536, 96),
      Letters("Label3", "N", 104, 37),
      Letters("Label4", "S", 112, 254),
      Letters("Label5", "W", 48, 62),
      Letters("Label6", "E", 448, 62),
      Reading("TbxCenter_Mag", &TFormLargeADC::TbxCenter_Mag, 520, 0).Tab(4),
      Reading("TbxCenter_Cap", &TFormLargeADC::TbxCenter_Cap, 520, 230).Tab(3),
      Reading("TbxWest", &TFormLargeADC::TbxWest, 8, 118).Tip("ADC value of West Sensor").Tab(0),
      Reading("TbxEast", &TFormLargeADC::TbxEast, 272, 118).Tip("ADC value of East Sensor").Tab(1),
      Reading("TbxSouth", &TFormLargeADC::TbxSouth, 144, 230).Tip("ADC value of South Sensor").Tab(2),
      Reading("TbxNorth", &TFormLargeADC::TbxNorth, 144, 8).Tab(5),
  };
  return Layout;
}
