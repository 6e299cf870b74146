/*
 * Checks the main window against its static layout table FrmMainLayout and a constructed
 * TFormMain: the window's properties, its eleven group boxes, a model object of the right kind for
 * every listed name, unique names and objects, captions, hints and read-only flags, the grid of
 * status lamps, initial check states, one radio group per parent, nested handlers, timers, the
 * memo's start, fonts and colours, and geometry that fits and does not overlap. Rows are looked up
 * by name through Row, which throws rather than return null. Live controls are looked up through
 * Form.Find<T>, which gives null for a missing name or for a control of another kind. The table is
 * shared by all tests. Each test builds its own form, so handlers set in one test never reach
 * another.
 */
#include "model/form_main.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TRow = TControlLayout<TFormMain>;

// Throws instead of returning null, so a missing name fails the running test with the name in its
// message rather than dereferencing null.
const TRow& Row(const char* Name) {
  const TRow* Found = FindRow(FrmMainLayout(), Name);
  if (!Found) throw std::runtime_error(std::string("no row ") + Name);
  return *Found;
}

// Two boxes overlap only if each starts before the other ends on both axes. Boxes that only touch,
// such as Left 0 Width 10 next to Left 10, do not count as overlapping.
bool Overlap(const TBounds& A, const TBounds& B) {
  return A.Left < B.Left + B.Width && B.Left < A.Left + A.Width && A.Top < B.Top + B.Height && B.Top < A.Top + A.Height;
}

// Fixes the window's class name, name, caption, bounds, colour, border width, default font and the
// control named to take focus first.
TEST(FormMainWindow, WindowProperties) {
  const TWindowLayout& W = FrmMainWindow();
  EXPECT_STREQ(W.ClassName, "TFrmMain");
  EXPECT_STREQ(W.Name, "FrmMain");
  EXPECT_STREQ(W.Caption, "Precessa v 2025-11-02");
  EXPECT_EQ(W.Bounds.Left, 592);
  EXPECT_EQ(W.Bounds.Top, 24);
  EXPECT_EQ(W.Bounds.Width, 1278);
  EXPECT_EQ(W.Bounds.Height, 710);
  EXPECT_EQ(W.Color, 0xA6CAF0u);
  EXPECT_EQ(W.BorderWidth, 4);
  EXPECT_STREQ(W.Font.Family, "Liberation Sans");
  EXPECT_EQ(W.Font.Size, 13);
  EXPECT_EQ(W.Font.Color, 0x000000u);
  EXPECT_STREQ(W.FocusControl, "Memo");
}

// Expected caption, bounds and background colour of one group box. Bounds are listed as Left, Top,
// Width, Height.
struct TGroupCase {
  const char* Name;
  const char* Caption;
  TBounds Bounds;
  TColor Color;
};

TEST(FormMainWindow, GroupBoxesWherePlacedWithCaptionAndColour) {
  const TGroupCase Cases[] = {
      {"GbxGeneral", "General", {1032, 2, 242, 160}, 0x004000},
      {"GbxCommunication", "Communication", {1032, 168, 242, 137}, 0x804000},
      {"GbxStatus", "Status.", {1095, 312, 177, 393}, 0x000000},
      {"GbxTimeDisplay", "Time Display", {2, 333, 510, 100}, 0x000000},
      {"GbxCompassDisplay", "Compass Display", {513, 333, 330, 100}, 0x000000},
      {"GbxDriveParameters", "Drive Params", {2, 435, 128, 270}, 0x004000},
      {"GbxCenterParameters", "Center Parameters", {132, 435, 166, 270}, 0x004000},
      {"GbxRimParameters", "Rim Parameters", {299, 435, 168, 270}, 0x004000},
      {"GbxAmplitudeControl", "Amplitude Cntrl", {468, 435, 142, 270}, 0x004000},
      {"GbxResonanceParameters", "Resonance Parameters", {611, 435, 194, 270}, 0x004000},
      {"GbxPMS", "Position Measurement System", {806, 435, 288, 270}, 0x004000},
  };
  int GroupBoxes = 0;
  // Counting the GroupBox rows, where each bool adds 0 or 1, makes sure there is no group box
  // beyond the eleven listed below.
  for (const TRow& R : FrmMainLayout()) GroupBoxes += R.Kind == TControlKind::GroupBox;
  EXPECT_EQ(GroupBoxes, 11);
  for (const TGroupCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRow& R = Row(C.Name);
    EXPECT_EQ(R.Kind, TControlKind::GroupBox);
    // An empty Parent marks a control placed directly on the window. Every group box is top-level
    // and has the same white, bold, size-16 font.
    EXPECT_STREQ(R.Parent, "");
    EXPECT_STREQ(R.Caption, C.Caption);
    EXPECT_EQ(R.Bounds.Left, C.Bounds.Left);
    EXPECT_EQ(R.Bounds.Top, C.Bounds.Top);
    EXPECT_EQ(R.Bounds.Width, C.Bounds.Width);
    EXPECT_EQ(R.Bounds.Height, C.Bounds.Height);
    EXPECT_EQ(R.Color, C.Color);
    EXPECT_STREQ(R.Font.Family, "Liberation Sans");
    EXPECT_EQ(R.Font.Size, 16);
    EXPECT_TRUE(R.Font.Bold);
    EXPECT_EQ(R.Font.Color, clWhite);
  }
}

// Every named control of the window, by kind; each must exist as a model object of that kind.
TEST(FormMainWindow, EveryNamedControlExistsWithItsKind) {
  // Each list below holds one kind of control. Find<T> gives null for a control of another kind,
  // so each loop checks both that the name exists and what kind it is.
  TFormMain Form;
  const std::vector<const char*> TextFields = {"TbxCurrentTime",
                                               "TbxLastCleared",
                                               "TbxComment",
                                               "TbxLogFileName",
                                               "TbxOutMessageCount",
                                               "TbxOutMessageLength",
                                               "TbxArduinoIP",
                                               "TbxOutMessage",
                                               "TbxInMessageCount",
                                               "TbxInMessageLength",
                                               "TbxFirmwareBuildDate",
                                               "TbxInMessage",
                                               "TbxDrive_Position",
                                               "TbxDrive_Width",
                                               "TbxDrive_MaximalCurrent",
                                               "TbxDrive_MinimalCurrent",
                                               "TbxTStartLookForCenter_Mag",
                                               "TbxTStartLookForCenter_Cap",
                                               "TbxTMissedCenter_Mag",
                                               "TbxTMissedCenter_Cap",
                                               "TbxAdcCenter_Mag",
                                               "TbxAdcCenter_Cap",
                                               "TbxAMidCenter_Mag",
                                               "TbxHalfHeightCenter_Cap",
                                               "TbxAPeakCenter_Mag",
                                               "TbxAPeakCenter_Cap",
                                               "TbxABaseCenter_Cap",
                                               "TbxWidthCenter_Cap",
                                               "TbxTPassCenter_Mag",
                                               "TbxTPasscenter_Cap",
                                               "TbxPeriodTime_ticks",
                                               "TbxTStartLookForRim1_Mag",
                                               "TbxTStartLookForRim2_Mag",
                                               "TbxTMissedRim1_Mag",
                                               "TbxTMissedRim2_Mag",
                                               "TbxAdcRim_Mag",
                                               "TbxAMidRim_Mag",
                                               "TbxAPeakRim1_Mag",
                                               "TbxAPeakRim2_Mag",
                                               "TbxAPeakRim1Diff_Mag",
                                               "TbxTPassRim1_Mag",
                                               "TbxTPassRim2_Mag",
                                               "TbxTDiffRim1_Mag",
                                               "TbxAdcRim_Cap",
                                               "TbxSetPoint_Amplitude_mm",
                                               "TbxRimCoilRadius_mm",
                                               "TbxTargetAmplitudeRim_Mag_ticks",
                                               "TbxCenterElectrodeRadius_mm",
                                               "TbxTargetAmplitudeCenterWidth_Cap_ticks",
                                               "TbxCalibrateEllipseAxis_mm",
                                               "TbxDDS_XtalFrequency",
                                               "TbxDDS_FrequencyWord",
                                               "TbxDDS_FrequencyOut",
                                               "TbxDivider_T5",
                                               "TbxDivider_T5_Out",
                                               "TbxDivider_Final",
                                               "TbxControlFrequency",
                                               "TbxControlPeriod",
                                               "TbxNorth",
                                               "TbxWest",
                                               "TbxEast",
                                               "TbxSouth",
                                               "TbxPosNS",
                                               "TbxFarestNS",
                                               "TbxAutoZeroNS",
                                               "TbxPosEW",
                                               "TbxFarestEW",
                                               "TbxAutoZeroEW",
                                               "TbxPMSZeroAverageFactor",
                                               "TbxCompassScale",
                                               "TbxPrecessionAngle",
                                               "TbxTargetGainCalibration",
                                               "TbxEllipseMajorAxis",
                                               "TbxEllipseMinorAxis",
                                               "TbxEllipseRatio_Percent",
                                               "TbxBME_Temperature",
                                               "TbxBME_Hygro",
                                               "TbxBME_Baro"};
  const std::vector<const char*> Buttons = {
      "ButtClearMemo",    "ButtEnterComment", "ButtNewFileName", "ButtChangeParameters", "ButtSetDefaultParameters4",
      "ButtClearSelf",    "ButtResetArduino", "ButtReSync4",     "ButtOtherHalf4",       "ButtRefreshTimeDisplay",
      "ButtSaveLinGraph", "ButtClearCompass", "ButtSaveCompass"};
  const std::vector<const char*> CheckBoxes = {"CbxTalk",
                                               "CbxEnableDrive",
                                               "CbxForceMaximumDriveCurrent",
                                               "CbxForceMinimumDriveCurrent",
                                               "CbxEnableDetectorCenterPass_Mag",
                                               "CbxEnableDetectorCenterPass_Cap",
                                               "CbxAutoZeroPositionData",
                                               "CbxCalibratePMS",
                                               "CbxPositionOnly",
                                               "CbxLogPMS",
                                               "CbxShowFormCorrections",
                                               "CbxShowFormLargeADC",
                                               "CbxShowHours",
                                               "CbxShowPrecessionAngle",
                                               "CbxShowMinorAxis",
                                               "CbxShowMajorAxis",
                                               "CbxShowAC_Cap",
                                               "CbxShowAC_Mag",
                                               "CbxShowCenterWidth_Cap",
                                               "CbxShowPendulumAmplitude",
                                               "CbxShowDriveStrength",
                                               "CbxPersistence",
                                               "CbxEnlarge",
                                               "CbxShowCenterPassBlip",
                                               "CbxShowFarestBlip",
                                               "CbxShowAveragedFarestBlip",
                                               "CbxAutoSave"};
  const std::vector<const char*> RadioButtons = {"RBMemoShowTDiffCenter_Mag",
                                                 "RBMemoShowTDiffCenter_Cap",
                                                 "RBMemoShowTDiffRim1_Mag",
                                                 "RBMemoShowADiffRim1_Mag",
                                                 "RBMemoShowNone",
                                                 "RBSyncCenter_Mag",
                                                 "RBSyncCenter_Cap",
                                                 "RBSyncCharron",
                                                 "RBSyncResonance",
                                                 "RBRimSyncByCenter_Mag",
                                                 "RBRimSyncByCenter_Cap",
                                                 "RBRimSyncByNone",
                                                 "RBUseRimMagForAmplitudeControl",
                                                 "RBUseCenterCapForAmplitudeControl",
                                                 "RBUseNoAmplitudeControl",
                                                 "Rb5hour",
                                                 "RB1hour",
                                                 "RB1Quarter",
                                                 "RB10",
                                                 "RB60",
                                                 "RB300"};
  const std::vector<const char*> Labels = {"LblDaysOfOperation",
                                           "LblStatusSeenCenter_Mag",
                                           "LblStatusMissedCenter_Mag",
                                           "LblStatusSeenCenter_Cap",
                                           "LblStatusMissedcenter_Cap",
                                           "LblStatusSeenRim1_Mag",
                                           "LblStatusMissedRim1_Mag",
                                           "LblStatusSeenRim2_Mag",
                                           "LblStatusMissedRim2_Mag",
                                           "LblStatusHalfSwing",
                                           "LblStatusHaveSync",
                                           "LblStatusBit10",
                                           "LblStatusBit11",
                                           "LblStatusMaxDriveLevel",
                                           "LblStatusMinDriveLevel",
                                           "LblStatusBit14",
                                           "LblStatusDDS_FrequencyChanged",
                                           "LblOverRangeCenter_Mag",
                                           "LblOverRangeCenter_Cap",
                                           "LblOverRangeRim1_Mag",
                                           "LblOverRangeRim2_Mag",
                                           "LblStatusBit20",
                                           "LblStatusBit21",
                                           "LblStatusBit22",
                                           "LblStatusBit23",
                                           "LblStatusBit24",
                                           "LblStatusBit25",
                                           "LblStatusBit26",
                                           "LblStatusBit27",
                                           "LblStatusBit28",
                                           "LblStatusDidReSyncMySelf",
                                           "LblStatusBME280Error",
                                           "LblStatusGeneralError"};
  for (const char* Name : TextFields) EXPECT_NE(Form.Find<TTextField>(Name), nullptr) << Name;
  for (const char* Name : Buttons) EXPECT_NE(Form.Find<TButton>(Name), nullptr) << Name;
  for (const char* Name : CheckBoxes) EXPECT_NE(Form.Find<TCheckBox>(Name), nullptr) << Name;
  for (const char* Name : RadioButtons) EXPECT_NE(Form.Find<TRadioButton>(Name), nullptr) << Name;
  for (const char* Name : Labels) EXPECT_NE(Form.Find<TLabel>(Name), nullptr) << Name;
  // The two up-down controls and the memo are not in the lists. The memo lookup must return the
  // address of the form's own Memo member.
  EXPECT_NE(Form.Find<TUpDown>("UdFrequencyWord"), nullptr);
  EXPECT_NE(Form.Find<TUpDown>("UdDivider_T5"), nullptr);
  EXPECT_EQ(Form.Find<TMemo>("Memo"), &Form.Memo);
  // The wrong kind is not found.
  EXPECT_EQ(Form.Find<TCheckBox>("TbxComment"), nullptr);
}

// Every row name must be unique, and every row that refers to a model object must refer to a
// different one, so no two rows drive the same control.
TEST(FormMainWindow, NamesAndModelObjectsAreUnique) {
  std::set<std::string> Names;
  std::vector<TControlRef<TFormMain>> Refs;
  for (const TRow& R : FrmMainLayout()) {
    EXPECT_TRUE(Names.insert(R.Name).second) << "name twice: " << R.Name;
    // A Ref holding std::monostate means the row has no model object, so it takes no part in the
    // object check.
    if (std::holds_alternative<std::monostate>(R.Ref)) continue;
    // TControlRef is only compared with ==, so each new one is checked against every earlier one.
    for (const auto& Other : Refs) EXPECT_FALSE(Other == R.Ref) << "object twice: " << R.Name;
    Refs.push_back(R.Ref);
  }
}

// Expected parent, caption, hint and read-only flag of one row. For a text field, the caption is
// also its starting text.
struct TControlCase {
  const char* Name;
  const char* Parent;
  const char* Caption;
  const char* Hint;
  bool ReadOnly;
};

// Checks a sample of rows from every parent against the table, then checks through the form that
// the model object starts with the same text or caption.
TEST(FormMainWindow, CaptionsInitialTextsHintsAndReadOnlyFlags) {
  const TControlCase Cases[] = {
      {"Memo", "", "", "CPass CDiff  CApl  TRim_1", true},
      {"ButtClearMemo", "", "Clear Memo", "Clear Memo", false},
      {"RBMemoShowTDiffRim1_Mag", "", "T_Diff Rim Mag", "", false},
      {"TbxCurrentTime", "GbxGeneral", "12:34:56", "System Time", true},
      {"TbxLastCleared", "GbxGeneral", "", "Last Time the Compass Display was cleared", true},
      {"TbxComment", "GbxGeneral", "Comment", "Yuo may enter a comment here", false},
      {"ButtEnterComment", "GbxGeneral", "Enter", "Send Comment to thhe LogFile", false},
      {"ButtNewFileName", "GbxGeneral", "New File Name", "Create a New LogFile ame", false},
      {"ButtChangeParameters", "GbxGeneral", "Change Parms",
       "Send Change Parameters and Store in EEPROM signal to Arduino", false},
      {"ButtSetDefaultParameters4", "GbxGeneral", "Defaults", "Set Default Parameters", false},
      {"ButtClearSelf", "GbxGeneral", "Clr Self", "Clear \"Resync Myself\"  Flag", false},
      {"CbxTalk", "GbxCommunication", "Talk", "Enable Communication with Bob Control Electronics", false},
      {"LblDaysOfOperation", "GbxCommunication", "0", "Days of Operation", false},
      {"TbxOutMessageLength", "GbxCommunication", " Len", "Length of outgoing Message", true},
      {"TbxInMessageLength", "GbxCommunication", "Len", "Length of incoming Message", true},
      {"ButtResetArduino", "GbxCommunication", "Reset FW", "Reset Arduino + hardware", false},
      {"TbxFirmwareBuildDate", "GbxCommunication", "FW Version", "Firmware version number", true},
      {"TbxDrive_Position", "GbxDriveParameters", "999", "** Timing of Center of Drive Pulse", false},
      {"TbxDrive_MaximalCurrent", "GbxDriveParameters", "99", "** Maximum Drive Current 0..1023", false},
      {"CbxEnableDrive", "GbxDriveParameters", "Enable", "Enable Drive Pulses.", false},
      {"RBSyncResonance", "GbxDriveParameters", "Resonance",
       "* Use Resonance Method for Drive Timing (not implemented yet)", false},
      {"ButtReSync4", "GbxDriveParameters", "Resync", "Send ReSynchronize command ", false},
      {"CbxEnableDetectorCenterPass_Cap", "GbxCenterParameters", "Detect", "* *Enable CenterPass Detector Capacitive",
       false},
      {"TbxTStartLookForCenter_Mag", "GbxCenterParameters", "9999", "* Start Looking for Center Pass", false},
      {"TbxAdcCenter_Cap", "GbxCenterParameters", "----", "", true},
      {"TbxTPasscenter_Cap", "GbxCenterParameters", "----", "Time of Center Pass Capacitive", true},
      {"RBRimSyncByCenter_Mag", "GbxRimParameters", " Mag", "** Use Center Pass Magnetic to synchronize Rim Detection",
       false},
      {"RBRimSyncByNone", "GbxRimParameters", "None", "** Rim Detection not synchronized (will produce garbage)",
       false},
      {"TbxAdcRim_Mag", "GbxRimParameters", "----", "Actual A/D value of Rim  Detection Magnetic", true},
      {"TbxTDiffRim1_Mag", "GbxRimParameters", "----", "Difference of succesive Rim1 Pass times ", true},
      {"TbxTargetAmplitudeRim_Mag_ticks", "GbxAmplitudeControl", "----",
       "** Calculated Target ticks for TPassRim1 Magnetic", false},
      {"TbxTargetAmplitudeCenterWidth_Cap_ticks", "GbxAmplitudeControl", "999",
       "** Calculated Target ticks for Center Pulse Half-Height Width", false},
      {"RBUseCenterCapForAmplitudeControl", "GbxAmplitudeControl", "Use Center Cap",
       "** Use Half-height width of Capacitive Center pulse for amplitude control (not yet implemented) ", false},
      {"TbxDDS_XtalFrequency", "GbxResonanceParameters", "99999999", "* Xtal Frequncy of DDS", true},
      {"TbxDDS_FrequencyWord", "GbxResonanceParameters", "99999999", "", true},
      {"TbxDDS_FrequencyOut", "GbxResonanceParameters", "--------", "Set Frequency DDS", true},
      {"TbxDivider_T5", "GbxResonanceParameters", "9999", "** Divider T5", true},
      {"TbxDivider_Final", "GbxResonanceParameters", "9999", "** Divider Final", true},
      {"TbxFarestEW", "GbxPMS", "----", " Farest position E-W found", true},
      {"TbxPMSZeroAverageFactor", "GbxPMS", "0.1", "*  Averaging factor for Auto Zero Correction", false},
      {"TbxCompassScale", "GbxPMS", "99", "* Scaling of Comass Display", false},
      {"TbxTargetGainCalibration", "GbxPMS", "-----", "Target value for Gain Calibration", false},
      {"CbxAutoZeroPositionData", "GbxPMS", "Auto Zero", "Autmatic Zero Correction", false},
      {"CbxShowFormCorrections", "GbxPMS", "Show Corrections",
       "Show form with linearity correction factors  (Corrections not yet implemented)", false},
      {"ButtOtherHalf4", "GbxPMS", "Other Half", "Invert Half Swing Counting", false},
      {"TbxBME_Temperature", "GbxStatus", "deg C ", "Temperature in degrees Celcius", true},
      {"TbxBME_Hygro", "GbxStatus", "Hygro", "Relative Humidiy in %", true},
      {"CbxShowPendulumAmplitude", "GbxTimeDisplay", "Ampl", "Show Pendulum Amplitude ", false},
      {"RB1Quarter", "GbxTimeDisplay", "1q", "Set Slow Time Scale to 15 minutes / div", false},
      {"ButtSaveLinGraph", "GbxTimeDisplay", "Save", "Save Time Display as .PNG Image", false},
      {"CbxShowAveragedFarestBlip", "GbxCompassDisplay", "Fav", "Show Blip on averaged farest position.", false},
      {"CbxAutoSave", "GbxCompassDisplay", "AutoSave (sec)", "AutoSave Compass Display ", false},
      {"RB300", "GbxCompassDisplay", "300", "AutoSave each 5 minutes", false},
  };
  TFormMain Form;
  for (const TControlCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRow& R = Row(C.Name);
    EXPECT_STREQ(R.Parent, C.Parent);
    EXPECT_STREQ(R.Caption, C.Caption);
    EXPECT_STREQ(R.Hint, C.Hint);
    EXPECT_EQ(R.ReadOnly, C.ReadOnly);
    // At most one of the three lookups succeeds, the one for the row's kind. Check boxes, radio
    // buttons and the memo match none of them, so for those rows only the table itself is checked.
    if (TTextField* Field = Form.Find<TTextField>(C.Name)) {
      EXPECT_EQ(Field->Text, C.Caption);
      EXPECT_EQ(Field->ReadOnly, C.ReadOnly);
    }
    if (TButton* Button = Form.Find<TButton>(C.Name)) {
      EXPECT_EQ(Button->Caption, C.Caption);
    }
    if (TLabel* Label = Form.Find<TLabel>(C.Name)) {
      EXPECT_EQ(Label->Caption, C.Caption);
    }
  }
}

// Every row captioned "----" must be a text field whose starting text is "----".
TEST(FormMainWindow, DisplayFieldsShowDashesAndAreReadOnlyUntilFilled) {
  TFormMain Form;
  int Dashes = 0;
  for (const TRow& R : FrmMainLayout()) {
    if (std::string(R.Caption) != "----") continue;
    ++Dashes;
    SCOPED_TRACE(R.Name);
    TTextField* Field = Form.Find<TTextField>(R.Name);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->Text, "----");
    // The amplitude target is written by the program but stays editable.
    if (std::string(R.Name) != "TbxTargetAmplitudeRim_Mag_ticks") {
      EXPECT_TRUE(Field->ReadOnly);
    }
  }
  // The count of 38 catches rows that gain or lose the dashes.
  EXPECT_EQ(Dashes, 38);
}

TEST(FormMainWindow, StatusIndicatorsAreLimeLampsInTwoColumnsOfSixteen) {
  // Top to bottom: bits 0..15 on the left, on the right 17, 16, then 18..31.
  const std::vector<const char*> Left = {"LblStatusSeenCenter_Mag", "LblStatusMissedCenter_Mag",
                                         "LblStatusSeenCenter_Cap", "LblStatusMissedcenter_Cap",
                                         "LblStatusSeenRim1_Mag",   "LblStatusMissedRim1_Mag",
                                         "LblStatusSeenRim2_Mag",   "LblStatusMissedRim2_Mag",
                                         "LblStatusHalfSwing",      "LblStatusHaveSync",
                                         "LblStatusBit10",          "LblStatusBit11",
                                         "LblStatusMaxDriveLevel",  "LblStatusMinDriveLevel",
                                         "LblStatusBit14",          "LblStatusDDS_FrequencyChanged"};
  const std::vector<const char*> Right = {
      "LblOverRangeCenter_Mag", "LblOverRangeCenter_Cap",   "LblOverRangeRim1_Mag", "LblOverRangeRim2_Mag",
      "LblStatusBit20",         "LblStatusBit21",           "LblStatusBit22",       "LblStatusBit23",
      "LblStatusBit24",         "LblStatusBit25",           "LblStatusBit26",       "LblStatusBit27",
      "LblStatusBit28",         "LblStatusDidReSyncMySelf", "LblStatusBME280Error", "LblStatusGeneralError"};
  TFormMain Form;
  // The loop runs over the two columns by address, so the check below can tell which column it is
  // in by comparing pointers.
  for (const auto* Column : {&Left, &Right}) {
    for (size_t I = 0; I < Column->size(); ++I) {
      const char* Name = (*Column)[I];
      SCOPED_TRACE(Name);
      const TRow& R = Row(Name);
      EXPECT_STREQ(R.Parent, "GbxStatus");
      EXPECT_EQ(R.Bounds.Width, 10);
      EXPECT_EQ(R.Bounds.Height, 10);
      // Tops rise strictly down each column, which fixes the order in which the names are listed.
      if (I > 0) {
        EXPECT_GT(R.Bounds.Top, Row((*Column)[I - 1]).Bounds.Top);
      }
      // Both columns share their rows; the right one lies right of the left one.
      EXPECT_EQ(R.Bounds.Top, Row(Left[I]).Bounds.Top);
      if (Column == &Right) {
        EXPECT_GT(R.Bounds.Left, Row(Left[I]).Bounds.Left);
      }
      const TLabel* Lamp = Form.Find<TLabel>(Name);
      ASSERT_NE(Lamp, nullptr);
      EXPECT_EQ(Lamp->Color, clLime);
      const std::string N = Name;
      // Every lamp starts lime. The caption is five spaces, except for two bit lamps that show
      // "F".
      EXPECT_EQ(Lamp->Caption, N == "LblStatusBit10" || N == "LblStatusBit26" ? "F" : "     ");
      // Lamps with "Bit" in their name carry the hint "Not in use". The two checks after the loop
      // pin the hints of two other lamps.
      if (N.find("Bit") != std::string::npos) {
        EXPECT_STREQ(R.Hint, "Not in use");
      }
    }
  }
  EXPECT_STREQ(Row("LblStatusMissedRim1_Mag").Hint, "");
  EXPECT_STREQ(Row("LblStatusDidReSyncMySelf").Hint, "Red when a Resync after CenterPass timeout occured");
}

// Walks every row rather than just the listed names, so a box or radio button that starts ticked
// but is missing from Ticked also fails. Every name not in Ticked must start unchecked.
TEST(FormMainWindow, InitialCheckStates) {
  const std::set<std::string> Ticked = {"CbxShowHours",
                                        "CbxShowPrecessionAngle",
                                        "CbxShowMinorAxis",
                                        "CbxShowMajorAxis",
                                        "CbxShowAC_Cap",
                                        "CbxShowAC_Mag",
                                        "CbxShowCenterWidth_Cap",
                                        "CbxShowPendulumAmplitude",
                                        "CbxShowDriveStrength",
                                        "CbxPersistence",
                                        "RBMemoShowNone",
                                        "RBSyncCharron",
                                        "RBRimSyncByNone",
                                        "RBUseNoAmplitudeControl",
                                        "Rb5hour",
                                        "RB300"};
  TFormMain Form;
  for (const TRow& R : FrmMainLayout()) {
    // Checked is set on both branches that reach the comparison; every other row continues before
    // Checked is read.
    bool Checked;
    if (const TCheckBox* Box = Form.Find<TCheckBox>(R.Name))
      Checked = Box->Checked();
    else if (const TRadioButton* Radio = Form.Find<TRadioButton>(R.Name))
      Checked = Radio->Checked();
    else
      continue;
    EXPECT_EQ(Checked, Ticked.count(R.Name) == 1) << R.Name;
  }
  EXPECT_FALSE(Form.CbxTalk.Checked());
}

// Radio buttons are grouped by parent: one group for each parent that has radio buttons, the
// window itself included under the empty parent, six in all. Each group holds its members in the
// order of the table, and one of them is checked at start.
TEST(FormMainWindow, RadioButtonsFormOneGroupPerParentWithOneSelected) {
  struct TGroup {
    const char* Parent;
    // Members are given as pointers to data members of TFormMain, so the same table applies to the
    // form built below: Form.*P is that form's button.
    std::vector<TRadioButton TFormMain::*> Members;
    TRadioButton TFormMain::*Selected;
  };
  const TGroup Groups[] = {
      {"",
       {&TFormMain::RBMemoShowTDiffCenter_Mag, &TFormMain::RBMemoShowTDiffCenter_Cap,
        &TFormMain::RBMemoShowTDiffRim1_Mag, &TFormMain::RBMemoShowADiffRim1_Mag, &TFormMain::RBMemoShowNone},
       &TFormMain::RBMemoShowNone},
      {"GbxDriveParameters",
       {&TFormMain::RBSyncCenter_Mag, &TFormMain::RBSyncCenter_Cap, &TFormMain::RBSyncCharron,
        &TFormMain::RBSyncResonance},
       &TFormMain::RBSyncCharron},
      {"GbxRimParameters",
       {&TFormMain::RBRimSyncByCenter_Mag, &TFormMain::RBRimSyncByCenter_Cap, &TFormMain::RBRimSyncByNone},
       &TFormMain::RBRimSyncByNone},
      {"GbxAmplitudeControl",
       {&TFormMain::RBUseRimMagForAmplitudeControl, &TFormMain::RBUseCenterCapForAmplitudeControl,
        &TFormMain::RBUseNoAmplitudeControl},
       &TFormMain::RBUseNoAmplitudeControl},
      {"GbxTimeDisplay", {&TFormMain::Rb5hour, &TFormMain::RB1hour, &TFormMain::RB1Quarter}, &TFormMain::Rb5hour},
      {"GbxCompassDisplay", {&TFormMain::RB10, &TFormMain::RB60, &TFormMain::RB300}, &TFormMain::RB300},
  };
  TFormMain Form;
  // No group exists beyond the six listed, so a radio button with a new parent would show up here.
  EXPECT_EQ(Form.RadioGroups().size(), std::size(Groups));
  for (const TGroup& G : Groups) {
    SCOPED_TRACE(G.Parent);
    const TRadioGroup& Group = Form.RadioGroup(G.Parent);
    ASSERT_EQ(Group.Buttons().size(), G.Members.size());
    // Buttons holds pointers to the form's own buttons, compared by address and in order.
    for (size_t I = 0; I < G.Members.size(); ++I) EXPECT_EQ(Group.Buttons()[I], &(Form.*G.Members[I]));
    EXPECT_EQ(Group.CheckedButton(), &(Form.*G.Selected));
  }
}

// Selecting Center_Cap unchecks Charron in the same group. Charron's handler runs before
// Center_Cap's, so the old button is switched off first. Buttons in the other groups keep their
// state and their handlers are not called.
TEST(FormMainWindow, SelectingARadioButtonUnselectsOnlyItsOwnGroup) {
  TFormMain Form;
  std::vector<std::string> Calls;
  Form.RBSyncCharron.OnChange = [&] { Calls.push_back("Charron"); };
  Form.RBSyncCenter_Cap.OnChange = [&] { Calls.push_back("Center_Cap"); };
  Form.RBRimSyncByNone.OnChange = [&] { Calls.push_back("RimNone"); };

  Form.RBSyncCenter_Cap.SetChecked(true);
  EXPECT_TRUE(Form.RBSyncCenter_Cap.Checked());
  EXPECT_FALSE(Form.RBSyncCharron.Checked());
  EXPECT_TRUE(Form.RBRimSyncByNone.Checked());  // another group
  EXPECT_TRUE(Form.RBUseNoAmplitudeControl.Checked());
  EXPECT_TRUE(Form.RBMemoShowNone.Checked());
  EXPECT_EQ(Calls, (std::vector<std::string>{"Charron", "Center_Cap"}));

  Calls.clear();
  Form.RBSyncCenter_Cap.SetChecked(true);  // no change, no handler
  EXPECT_TRUE(Calls.empty());
}

// Each handler writes a begin and an end entry, so the trace shows whether another handler ran
// inside it.
TEST(FormMainWindow, ProgrammaticChangesRunHandlersNestedAndOnlyOnRealChange) {
  TFormMain Form;
  std::vector<std::string> Trace;
  // The two "Force" boxes exclude each other, as the console wires them.
  Form.CbxForceMaximumDriveCurrent.OnChange = [&] {
    Trace.push_back("Max begin");
    if (Form.CbxForceMaximumDriveCurrent.Checked()) Form.CbxForceMinimumDriveCurrent.SetChecked(false);
    Trace.push_back("Max end");
  };
  Form.CbxForceMinimumDriveCurrent.OnChange = [&] {
    Trace.push_back("Min begin");
    if (Form.CbxForceMinimumDriveCurrent.Checked()) Form.CbxForceMaximumDriveCurrent.SetChecked(false);
    Trace.push_back("Min end");
  };

  // Max's handler sets Min to false, which it already is, so Min's handler does not run.
  Form.CbxForceMaximumDriveCurrent.SetChecked(true);
  EXPECT_EQ(Trace, (std::vector<std::string>{"Max begin", "Max end"}));  // Min was already off

  Trace.clear();
  // Min's handler unchecks Max, and Max's handler runs inside it before SetChecked returns. Max is
  // now off, so its handler leaves Min alone, and the trace nests Max's pair inside Min's.
  Form.CbxForceMinimumDriveCurrent.SetChecked(true);
  EXPECT_EQ(Trace, (std::vector<std::string>{"Min begin", "Max begin", "Max end", "Min end"}));
  EXPECT_TRUE(Form.CbxForceMinimumDriveCurrent.Checked());
  EXPECT_FALSE(Form.CbxForceMaximumDriveCurrent.Checked());

  Trace.clear();
  // Both calls set the state each box already has, so no handler runs.
  Form.CbxForceMinimumDriveCurrent.SetChecked(true);
  Form.CbxForceMaximumDriveCurrent.SetChecked(false);
  EXPECT_TRUE(Trace.empty());
}

TEST(FormMainWindow, TimersAndTheirIntervals) {
  TFormMain Form;
  EXPECT_EQ(Form.TimerSend.Interval, 90);
  EXPECT_EQ(Form.TimerScreenShot.Interval, 1000);
  EXPECT_EQ(Form.TimerEverySecond.Interval, 1000);
  // 86400000 is 24 × 3600 × 1000, the number of milliseconds in a day.
  EXPECT_EQ(Form.TimerDaysOfOperation.Interval, 86400000);
  // The timer table has exactly these four entries.
  ASSERT_EQ(FrmMainTimers().size(), 4u);
}

TEST(FormMainWindow, MemoStartsWithOneEmptyLineAndAppends) {
  TFormMain Form;
  // A new form's memo holds one empty line, so the first MemoAdd appends after it, at index 1.
  // After Clear the list is empty and the next add becomes the first line.
  EXPECT_EQ(Form.Memo.Lines(), std::vector<std::string>{""});
  Form.MemoAdd("Can't Read Parameter File");
  Form.MemoAdd(std::string(300, 'x'));
  ASSERT_EQ(Form.Memo.Lines().size(), 3u);
  EXPECT_EQ(Form.Memo.Lines()[1], "Can't Read Parameter File");
  // MemoAdd cuts a long line to 255 characters, as TMemo::Add does.
  EXPECT_EQ(Form.Memo.Lines()[2], std::string(255, 'x'));
  Form.Memo.Clear();
  Form.MemoAdd("first");
  EXPECT_EQ(Form.Memo.Lines(), std::vector<std::string>{"first"});
}

// Spot checks of fonts and colours on single rows. The last line checks the model object of a
// freshly built form rather than the button's row.
TEST(FormMainWindow, LookOfTheControls) {
  EXPECT_EQ(Row("TbxCurrentTime").Font.Size, 24);
  EXPECT_TRUE(Row("TbxCurrentTime").Font.Bold);
  EXPECT_STREQ(Row("TbxDrive_Position").Font.Family, "Liberation Sans");
  EXPECT_EQ(Row("TbxDrive_Position").Font.Size, 11);
  EXPECT_EQ(Row("TbxDrive_Position").Color, clWhite);
  EXPECT_STREQ(Row("ButtClearSelf").Font.Family, "Liberation Sans");
  EXPECT_EQ(Row("ButtClearSelf").Font.Size, 13);
  EXPECT_STREQ(Row("ButtResetArduino").Font.Family, "Liberation Sans");
  EXPECT_TRUE(Row("RBSyncCharron").Font.Bold);
  EXPECT_EQ(Row("RBSyncCharron").Font.Color, clWhite);
  EXPECT_EQ(Row("RBMemoShowNone").Font.Color, clBlack);
  EXPECT_EQ(Row("CbxEnableDrive").Font.Color, clWhite);
  EXPECT_EQ(Row("CbxTalk").Font.Size, 16);
  EXPECT_TRUE(Row("CbxTalk").Font.Bold);
  EXPECT_TRUE(Row("Memo").Font.FixedPitch);
  EXPECT_EQ(Row("Memo").Font.Size, 13);
  EXPECT_EQ(Row("CbxShowHours").Font.Color, clYellow);
  EXPECT_EQ(Row("CbxShowPrecessionAngle").Font.Color, clLime);
  EXPECT_EQ(Row("CbxShowAC_Cap").Font.Color, clRed);
  EXPECT_EQ(Row("CbxShowAC_Mag").Font.Color, clAqua);
  EXPECT_EQ(Row("CbxShowMinorAxis").Font.Color, clFuchsia);
  EXPECT_EQ(Row("LblNorth").Font.Color, clFuchsia);
  EXPECT_EQ(Row("LblWest").Font.Color, clRed);
  EXPECT_EQ(Row("LblEast").Font.Color, clYellow);
  EXPECT_EQ(Row("LblSouth").Font.Color, clAqua);
  EXPECT_TRUE(Row("CbxShowFarestBlip").BoxRight);
  EXPECT_EQ(TFormMain().ButtChangeParameters.FontColor, clBlack);
}

// Positions inside the groups are ours to choose; they must at least fit and not cover each other.
TEST(FormMainWindow, ControlsFitTheirGroupAndDoNotOverlap) {
  // Each row must lie inside its parent, measured from the parent's own origin because a child's
  // bounds are relative to its group box. A top-level row must lie inside the 1278 by 710 window
  // fixed in the window test, and must stay clear of the TimeDisplayRegion and CompassRegion
  // drawing areas.
  const auto& Rows = FrmMainLayout();
  for (const TRow& R : Rows) {
    SCOPED_TRACE(R.Name);
    EXPECT_GT(R.Bounds.Width, 0);
    EXPECT_GT(R.Bounds.Height, 0);
    // Parent[0] is zero only for the empty string, that is, for a top-level row.
    const TBounds Space = R.Parent[0] ? Row(R.Parent).Bounds : TBounds{0, 0, 1278, 710};
    EXPECT_GE(R.Bounds.Left, 0);
    EXPECT_GE(R.Bounds.Top, 0);
    EXPECT_LE(R.Bounds.Left + R.Bounds.Width, Space.Width);
    EXPECT_LE(R.Bounds.Top + R.Bounds.Height, Space.Height);
    if (!R.Parent[0]) {
      EXPECT_FALSE(Overlap(R.Bounds, TimeDisplayRegion));
      EXPECT_FALSE(Overlap(R.Bounds, CompassRegion));
    }
  }
  // Every pair of rows with the same parent must not overlap. Rows under different parents lie in
  // different coordinate spaces and are not compared. Group boxes share the empty parent with the
  // other top-level controls, so they are checked against those too.
  for (size_t I = 0; I < Rows.size(); ++I) {
    for (size_t J = I + 1; J < Rows.size(); ++J) {
      if (std::string(Rows[I].Parent) == Rows[J].Parent) {
        EXPECT_FALSE(Overlap(Rows[I].Bounds, Rows[J].Bounds)) << Rows[I].Name << " and " << Rows[J].Name;
      }
    }
  }
}

}  // namespace
