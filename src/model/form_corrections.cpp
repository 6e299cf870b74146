/*
 * Describes the corrections window as data and builds its model from that data. The table holds
 * five captions sized to their text and six read-only factor fields in two columns: N-S at x 8 and
 * E-W at x 136, with the offset, square and rotation captions at x 72 between them. The
 * constructor runs ApplyLayout over the table, so each field starts as a single blank and
 * read-only. The window row and the table are function-local statics, built on the first call and
 * kept for the whole run.
 */
#include "model/form_corrections.h"

#include <map>
#include <string>

namespace {

using R = TLayoutRows<TFormCorrections>;

constexpr TFontSpec FontDefault{FamilySans, 13, false, clBlack};
constexpr TFontSpec FontHeader{FamilySans, 13, true, clBlack};

// A factor: read-only, 46 x 24, outside the tab order, one blank until something fills it.
constexpr TControlLayout<TFormCorrections> Factor(const char* Name, TTextField TFormCorrections::*Ref, int Left,
                                                  int Top) {
  return R::Field(Name, Ref)
      .At(Left, Top, 46, 24)
      .Text(" ")
      .Tip("Corrections for PMS")
      .Look(FontField)
      .ReadOnlyField()
      .NoTabStop();
}

}  // namespace

TFormCorrections::TFormCorrections() {
  // No row of this window is a radio button, so this map stays empty and is dropped when the
  // constructor returns.
  std::map<std::string, TRadioGroup, std::less<>> NoRadioButtons;
  ApplyLayout(*this, FrmCorrectionsLayout(), NoRadioButtons);
}

const TWindowLayout& FrmCorrectionsWindow() {
  // The window's top-left is at screen (1654, 363) and its client area is 193 x 120. The E-W
  // fields end at 136 + 46 = 182, inside that width.
  static const TWindowLayout Window{.ClassName = "TFrmCorrections",
                                    .Name = "FrmCorrections",
                                    .Caption = "FrmCorrections",
                                    .Bounds = {1654, 363, 193, 120},
                                    .Color = clSkyBlue,
                                    .Font = FontDefault};
  return Window;
}

const std::vector<TControlLayout<TFormCorrections>>& FrmCorrectionsLayout() {
  static const std::vector<TControlLayout<TFormCorrections>> Layout{
      R::Label("Label1", "Offset").At(72, 27, 0, 0).Look(FontDefault),
      R::Label("Label2", "Square").At(72, 59, 0, 0).Look(FontDefault),
      R::Label("Label3", "Rotation").At(72, 91, 0, 0).Look(FontDefault),
      R::Label("Label4", "N-S").At(16, 2, 0, 0).Look(FontHeader),
      R::Label("Label5", "E-W").At(144, 0, 0, 0).Look(FontHeader),
      Factor("TbxCorrectOffset_NS", &TFormCorrections::TbxCorrectOffset_NS, 8, 24),
      Factor("TbxCorrectOffset_EW", &TFormCorrections::TbxCorrectOffset_EW, 136, 24),
      Factor("TbxCorrectQuadratic_NS", &TFormCorrections::TbxCorrectQuadratic_NS, 8, 59),
      Factor("TbxCorrectQuadratic_EW", &TFormCorrections::TbxCorrectQuadratic_EW, 136, 59),
      Factor("TbxCorrectRotation_NS", &TFormCorrections::TbxCorrectRotation_NS, 8, 91),
      Factor("TbxCorrectRotation_EW", &TFormCorrections::TbxCorrectRotation_EW, 136, 91),
  };
  return Layout;
}
