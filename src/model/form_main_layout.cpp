/*
 * Holds the main window, every control row and the four timers as static tables, built once and
 * read by TFormMain's constructor, by TFormMain::Find and by the Qt layer. BuildLayout writes the
 * rows: the eleven group boxes first, so each exists before any row names it as parent, then each
 * box's controls. The group-box name constants double as the Parent keys that ApplyLayout uses to
 * form radio groups, so each box with radio buttons gets its own exclusive group. The three
 * accessors keep their tables in function-local statics, so the references they return stay valid
 * for the whole run.
 */
#include <vector>

#include "model/form_main.h"
#include "model/program_title.h"

// The main window as data. Group boxes come first, then each group's controls in the order the
// operator reads them. Positions inside a group box are relative to the box.

namespace {

using R = TLayoutRows<TFormMain>;

// A control's name and its model object, written once.
#define CTL(Name) #Name, &TFormMain::Name

// Parent of the rows placed on the window itself rather than in a box. It equals a row's default
// Parent, the empty string, so the five memo radio buttons land in the group keyed "" that
// TFormMain::RadioGroup("") returns. These rows still say In(Window), so every control row in
// BuildLayout names its parent. Only the group boxes rely on the default, which also puts them on
// the window.
constexpr const char* Window = "";
// Name of the General box and the Parent of its rows; the box row's Name and each child's In()
// must be the same string. The box spans x 1032 to 1274 and y 2 to 162 of the 1278 x 710 client
// area. It holds the clock fields, the comment and log-file rows and the parameter buttons, but no
// radio button, so ApplyLayout never creates a group under this key.
constexpr const char* General = "GbxGeneral";
// Communication box, y 168 to 305 under General, with the same x and width. The Talk check box and
// the days counter sit at y 0 and 2, inside the strip where the box shows its caption, and Talk
// uses FontTalk, the caption's own look. Every field in this box is read-only, and Reset FW is its
// only button.
constexpr const char* Communication = "GbxCommunication";
// Status box, x 1095 to 1272 and y 312 to 705, so it ends at the same bottom edge as the
// bottom-row boxes. It holds 32 lamps, each with a text label, in sixteen rows 20 pixels apart
// from y 20 to 320, and then the three climate fields. Each lamp starts lime through the Indicator
// starter, and ApplyLayout copies that colour into the matching TLabel because it differs from
// clParentColor.
constexpr const char* Status = "GbxStatus";
// Time Display box, x 2 to 512 and y 333 to 433. It sits one pixel below TimeDisplayRegion, whose
// bottom edge is 6 + 326 = 332, so the box and the drawing region do not overlap. Its nine trace
// check boxes all start ticked. Its three time-scale radio buttons, 5h, 1h and 1q, form a group of
// their own, with 5h ticked.
constexpr const char* TimeDisplay = "GbxTimeDisplay";
// Compass Display box, x 513 to 843 and y 333 to 433, directly under CompassRegion with the same
// left edge and width; the region ends at 2 + 330 = 332. The AutoSave intervals 10, 60 and 300
// form one radio group with 300 ticked. Among its check boxes only Persist starts ticked; AutoSave
// itself starts unchecked.
constexpr const char* CompassDisplay = "GbxCompassDisplay";
// Drive Params box, x 2 to 130, the leftmost of the six bottom-row boxes. All six start at y 435
// and are 270 high, so they end at 705 like Status, and each starts one or two pixels right of the
// previous one. Fields sit at x 4 with their captions to the right at x 46. The four sync-mode
// radio buttons share this key and so form one group, with Charron ticked.
constexpr const char* Drive = "GbxDriveParameters";
// Center Parameters box, x 132 to 298. Each row pairs a magnetic field at x 4 with a capacitive
// field at x 112 and puts the shared caption between them at x 54. Rows that have only a
// capacitive reading, such as base level, half-height width and period, have no field at x 4. The
// box has no radio button and so no group.
constexpr const char* Center = "GbxCenterParameters";
// Rim Parameters box, x 299 to 467. Its three rim-sync radio buttons form a group separate from
// the drive-sync group only because their parent string differs. ApplyLayout keys groups by
// Parent, so giving two boxes the same name would merge their radio buttons into one exclusive
// group. None is the ticked default here.
constexpr const char* Rim = "GbxRimParameters";
// Amplitude Cntrl box, x 468 to 610, with captions at x 4 and fields at x 90. Its three radio
// buttons are spread between the field rows they head, yet they form one group because all three
// share this parent. Checking Use Rim Mag therefore unchecks None, and each of the two runs its
// handler once handlers are attached.
constexpr const char* Amplitude = "GbxAmplitudeControl";
// Resonance Parameters box, x 611 to 805, with captions at x 4 and fields from x 78 to 166. The
// two up-down spinners sit at x 168, two pixels right of the field beside them and on the same
// top, y 44 and 92. All its fields are read-only, so a value here changes only through code, such
// as a spinner's handler.
constexpr const char* Resonance = "GbxResonanceParameters";
// Position Measurement System box, x 806 to 1094, one pixel left of Status at 1095. The four
// sensor fields form a cross, with north and south at x 48 and west and east at x 4 and 92. The N,
// W, E and S letters use FontLetter in four colours. The position grid at the top right has column
// captions at y 18 and the NS and EW row captions at x 138.
constexpr const char* PMS = "GbxPMS";

// The same family, 16 pixels, bold and white as FontGroupCaption, so the Talk check box in the
// Communication caption strip matches that caption.
constexpr TFontSpec FontTalk{FamilySans, 16, true, clWhite};
// Bold 11-pixel Sans in a given colour, used for the sensor letters: N fuchsia, W red, E yellow, S
// aqua. It is constexpr, so it can be called inside the row expressions. FontLetter(clWhite) would
// equal FontRadioInGroup.
constexpr TFontSpec FontLetter(TColor Color) {
  return TFontSpec{FamilySans, 11, true, Color};
}
// Plain 11-pixel Sans in a given colour, used for the time display's trace check boxes. With
// clWhite, as for WCC and Drv, it equals FontInGroup, the font check boxes get by default.
constexpr TFontSpec FontTrace(TColor Color) {
  return TFontSpec{FamilySans, 11, false, Color};
}

// Returns the rows by value; it runs only to initialise FrmMainLayout's static. FindRow scans from
// the front and returns the first row whose Name matches, so a duplicate name would leave the
// later row out of reach of Find. Rows written with CTL carry their member's own name, so
// Find<TTextField>("TbxCurrentTime") yields &TbxCurrentTime. Rows given a literal name and caption
// pick the Label overload with no Ref, so they have no model object and Find returns nullptr for
// them.
std::vector<TControlLayout<TFormMain>> BuildLayout() {
  // Each row is a TLayoutRows starter followed by builders that each return a modified copy.
  // Builder order matters only when two set the same field, and then the last one wins. A row
  // without Ticked starts unchecked: ApplyLayout calls SetChecked(false) on a control that is
  // already unchecked, which returns at once and runs nothing. Each of the six radio groups has
  // exactly one Ticked row; if two rows were ticked, the later row's SetChecked(true) would
  // uncheck the earlier one.
  return {
      // Group boxes
      R::GroupBox(General, "General", clDarkGreen).At(1032, 2, 242, 160),
      R::GroupBox(Communication, "Communication", clBrown).At(1032, 168, 242, 137),
      R::GroupBox(Status, "Status.", clBlack).At(1095, 312, 177, 393),
      R::GroupBox(TimeDisplay, "Time Display", clBlack).At(2, 333, 510, 100),
      R::GroupBox(CompassDisplay, "Compass Display", clBlack).At(513, 333, 330, 100),
      R::GroupBox(Drive, "Drive Params", clDarkGreen).At(2, 435, 128, 270),
      R::GroupBox(Center, "Center Parameters", clDarkGreen).At(132, 435, 166, 270),
      R::GroupBox(Rim, "Rim Parameters", clDarkGreen).At(299, 435, 168, 270),
      R::GroupBox(Amplitude, "Amplitude Cntrl", clDarkGreen).At(468, 435, 142, 270),
      R::GroupBox(Resonance, "Resonance Parameters", clDarkGreen).At(611, 435, 194, 270),
      R::GroupBox(PMS, "Position Measurement System", clDarkGreen).At(806, 435, 288, 270),

      // On the window: the memo, and below it the memo mode and "Clear Memo"
      R::Memo(CTL(Memo)).In(Window).At(844, 2, 186, 335).Text("").Tip("CPass CDiff  CApl  TRim_1").ReadOnlyField(),
      R::Radio(CTL(RBMemoShowTDiffCenter_Mag))
          .In(Window)
          .At(846, 340, 140, 17)
          .Text("T_Diff Center Mag")
          .Look(FontWindowDefault),
      R::Radio(CTL(RBMemoShowTDiffCenter_Cap))
          .In(Window)
          .At(846, 358, 140, 17)
          .Text("T_Diff Center Cap")
          .Look(FontWindowDefault),
      R::Radio(CTL(RBMemoShowTDiffRim1_Mag))
          .In(Window)
          .At(846, 376, 140, 17)
          .Text("T_Diff Rim Mag")
          .Look(FontWindowDefault),
      R::Radio(CTL(RBMemoShowADiffRim1_Mag))
          .In(Window)
          .At(846, 394, 140, 17)
          .Text("A_Diff Rim Mag")
          .Look(FontWindowDefault),
      R::Radio(CTL(RBMemoShowNone)).In(Window).At(846, 412, 140, 17).Text("None").Look(FontWindowDefault).Ticked(),
      R::Button(CTL(ButtClearMemo)).In(Window).At(992, 340, 80, 25).Text("Clear Memo").Tip("Clear Memo"),

      // General
      R::Label("LblCurrentTime", "Current Time").In(General).At(6, 18, 114, 14),
      R::Label("LblLastCleared", "Last Cleared").In(General).At(122, 18, 114, 14),
      R::Field(CTL(TbxCurrentTime))
          .In(General)
          .At(6, 32, 114, 32)
          .Text("12:34:56")
          .Tip("System Time")
          .Look(FontClock)
          .ReadOnlyField(),
      R::Field(CTL(TbxLastCleared))
          .In(General)
          .At(122, 32, 114, 32)
          .Text("")
          .Tip("Last Time the Compass Display was cleared")
          .Look(FontClock)
          .ReadOnlyField(),
      R::Field(CTL(TbxComment)).In(General).At(6, 70, 172, 21).Text("Comment").Tip("Yuo may enter a comment here"),
      R::Button(CTL(ButtEnterComment))
          .In(General)
          .At(182, 69, 54, 23)
          .Text("Enter")
          .Tip("Send Comment to thhe LogFile"),
      R::Field(CTL(TbxLogFileName))
          .In(General)
          .At(6, 97, 144, 21)
          .Text("LogFileName")
          .Tip("LogFile Name")
          .ReadOnlyField()
          .ShowsEnd(),
      R::Button(CTL(ButtNewFileName))
          .In(General)
          .At(153, 96, 83, 23)
          .Text("New File Name")
          .Tip("Create a New LogFile ame"),
      R::Button(CTL(ButtChangeParameters))
          .In(General)
          .At(6, 126, 82, 25)
          .Text("Change Parms")
          .Tip("Send Change Parameters and Store in EEPROM signal to Arduino"),
      R::Button(CTL(ButtSetDefaultParameters4))
          .In(General)
          .At(92, 126, 64, 25)
          .Text("Defaults")
          .Tip("Set Default Parameters"),
      R::Button(CTL(ButtClearSelf))
          .In(General)
          .At(160, 126, 76, 25)
          .Text("Clr Self")
          .Tip("Clear \"Resync Myself\"  Flag")
          .Look(FontArialButton),

      // Communication; "Talk" and the days counter sit in the caption line
      R::CheckBox(CTL(CbxTalk))
          .In(Communication)
          .At(132, 0, 58, 18)
          .Text("Talk")
          .Tip("Enable Communication with Bob Control Electronics")
          .Look(FontTalk),
      R::Label(CTL(LblDaysOfOperation)).In(Communication).At(196, 2, 40, 16).Text("0").Tip("Days of Operation"),
      R::Field(CTL(TbxOutMessageCount))
          .In(Communication)
          .At(6, 22, 42, 21)
          .Text("OutCnt")
          .Tip("Count of outgoing Messages")
          .ReadOnlyField(),
      R::Field(CTL(TbxOutMessageLength))
          .In(Communication)
          .At(50, 22, 28, 21)
          .Text(" Len")
          .Tip("Length of outgoing Message")
          .ReadOnlyField(),
      R::Field(CTL(TbxArduinoIP))
          .In(Communication)
          .At(80, 22, 90, 21)
          .Text("ArduinoIP")
          .Tip("IPv4 Address of Arduino")
          .ReadOnlyField(),
      R::Button(CTL(ButtResetArduino))
          .In(Communication)
          .At(172, 21, 64, 23)
          .Text("Reset FW")
          .Tip("Reset Arduino + hardware")
          .Look(FontArialButton),
      R::Field(CTL(TbxOutMessage))
          .In(Communication)
          .At(6, 48, 230, 21)
          .Text("OutMessage")
          .Tip("Outgoing message as Hex Byte values")
          .ReadOnlyField(),
      R::Field(CTL(TbxInMessageCount))
          .In(Communication)
          .At(6, 76, 46, 21)
          .Text("InCnt")
          .Tip("Count of incoming Messages")
          .ReadOnlyField(),
      R::Field(CTL(TbxInMessageLength))
          .In(Communication)
          .At(54, 76, 30, 21)
          .Text("Len")
          .Tip("Length of incoming Message")
          .ReadOnlyField(),
      R::Label("LblFWVersion", "FW Version").In(Communication).At(88, 80, 70, 14),
      R::Field(CTL(TbxFirmwareBuildDate))
          .In(Communication)
          .At(160, 76, 76, 21)
          .Text("FW Version")
          .Tip("Firmware version number")
          .ReadOnlyField(),
      R::Field(CTL(TbxInMessage))
          .In(Communication)
          .At(6, 104, 230, 21)
          .Text("InMessage")
          .Tip("Incoming Message as Hex Byte values")
          .ReadOnlyField(),

      // Drive parameters: each field with its label to its right
      R::Field(CTL(TbxDrive_Position))
          .In(Drive)
          .At(4, 20, 40, 20)
          .Text("999")
          .Tip("** Timing of Center of Drive Pulse"),
      R::Label("LblDrive_Position", "Pos").In(Drive).At(46, 23, 20, 14),
      R::CheckBox(CTL(CbxEnableDrive)).In(Drive).At(66, 21, 60, 17).Text("Enable").Tip("Enable Drive Pulses."),
      R::Field(CTL(TbxDrive_Width)).In(Drive).At(4, 46, 40, 20).Text("999").Tip("** Width of Drive Pulse"),
      R::Label("LblDrive_Width", "Width").In(Drive).At(46, 49, 30, 14),
      R::Field(CTL(TbxDrive_MaximalCurrent))
          .In(Drive)
          .At(4, 72, 40, 20)
          .Text("99")
          .Tip("** Maximum Drive Current 0..1023"),
      R::Label("LblDrive_MaximalCurrent", "Max ").In(Drive).At(46, 75, 25, 14),
      R::CheckBox(CTL(CbxForceMaximumDriveCurrent))
          .In(Drive)
          .At(72, 73, 54, 17)
          .Text("Force")
          .Tip("Force Maximum Drive Current"),
      R::Field(CTL(TbxDrive_MinimalCurrent))
          .In(Drive)
          .At(4, 98, 40, 20)
          .Text("99")
          .Tip("** Minimum Drive Current 0..1023"),
      R::Label("LblDrive_MinimalCurrent", "Min").In(Drive).At(46, 101, 25, 14),
      R::CheckBox(CTL(CbxForceMinimumDriveCurrent))
          .In(Drive)
          .At(72, 99, 54, 17)
          .Text("Force")
          .Tip("Force Minimum Drive Current"),
      R::Label("LblSyncMode", "Sync Mode").In(Drive).At(4, 126, 100, 14),
      R::Radio(CTL(RBSyncCenter_Mag))
          .In(Drive)
          .At(8, 142, 112, 17)
          .Text("Center Mag")
          .Tip("** Use Magnetic Center detection for Drive Timing"),
      R::Radio(CTL(RBSyncCenter_Cap))
          .In(Drive)
          .At(8, 160, 112, 17)
          .Text("Center Cap")
          .Tip("** Use Capacitive Center detection for Drive Timing"),
      R::Radio(CTL(RBSyncCharron))
          .In(Drive)
          .At(8, 178, 112, 17)
          .Text("Charron")
          .Tip("** Use Charron Ring for Drive Timing (not implemented yet)")
          .Ticked(),
      R::Radio(CTL(RBSyncResonance))
          .In(Drive)
          .At(8, 196, 112, 17)
          .Text("Resonance")
          .Tip("* Use Resonance Method for Drive Timing (not implemented yet)"),
      R::Button(CTL(ButtReSync4)).In(Drive).At(8, 222, 80, 25).Text("Resync").Tip("Send ReSynchronize command "),

      // Centre parameters: magnetic column, row labels, capacitive column
      R::Label("LblMagnetic", "Magnetic").In(Center).At(4, 18, 56, 14),
      R::Label("LblCapacitive", "Capacitive").In(Center).At(110, 18, 54, 14),
      R::CheckBox(CTL(CbxEnableDetectorCenterPass_Mag))
          .In(Center)
          .At(4, 34, 58, 17)
          .Text("Detect")
          .Tip("** Enable CenterPass Detector Magnetic"),
      R::CheckBox(CTL(CbxEnableDetectorCenterPass_Cap))
          .In(Center)
          .At(106, 34, 58, 17)
          .Text("Detect")
          .Tip("* *Enable CenterPass Detector Capacitive"),
      R::Label("LblCenterStartLook", "Start Look").In(Center).At(54, 59, 56, 14),
      R::Field(CTL(TbxTStartLookForCenter_Mag))
          .In(Center)
          .At(4, 56, 48, 20)
          .Text("9999")
          .Tip("* Start Looking for Center Pass"),
      R::Field(CTL(TbxTStartLookForCenter_Cap))
          .In(Center)
          .At(112, 56, 48, 20)
          .Text("9999")
          .Tip("** Start Looking for Center Pass"),
      R::Label("LblCenterMissed", "Missed").In(Center).At(54, 81, 56, 14),
      R::Field(CTL(TbxTMissedCenter_Mag))
          .In(Center)
          .At(4, 78, 48, 20)
          .Text("9999")
          .Tip("** Time to decide missed Center Pass"),
      R::Field(CTL(TbxTMissedCenter_Cap))
          .In(Center)
          .At(112, 78, 48, 20)
          .Text("9999")
          .Tip("** Time to decide missed Center Pass"),
      R::Label("LblCenterADC", "ADC").In(Center).At(54, 103, 56, 14),
      R::Field(CTL(TbxAdcCenter_Mag))
          .In(Center)
          .At(4, 100, 48, 20)
          .Text("----")
          .Tip("Actual A/D value of Center Detection Magnetic")
          .ReadOnlyField(),
      R::Field(CTL(TbxAdcCenter_Cap)).In(Center).At(112, 100, 48, 20).Text("----").ReadOnlyField(),
      R::Label("LblCenterMidLevel", "Mid Level").In(Center).At(54, 125, 56, 14),
      R::Field(CTL(TbxAMidCenter_Mag)).In(Center).At(4, 122, 48, 20).Text("----").ReadOnlyField(),
      R::Field(CTL(TbxHalfHeightCenter_Cap))
          .In(Center)
          .At(112, 122, 48, 20)
          .Text("----")
          .Tip("Half Height of Center Pulse Capacitive")
          .ReadOnlyField(),
      R::Label("LblCenterAPeak", " APeak").In(Center).At(54, 147, 56, 14),
      R::Field(CTL(TbxAPeakCenter_Mag))
          .In(Center)
          .At(4, 144, 48, 20)
          .Text("----")
          .Tip("Peak value of Center Pulse Magnetic")
          .ReadOnlyField(),
      R::Field(CTL(TbxAPeakCenter_Cap))
          .In(Center)
          .At(112, 144, 48, 20)
          .Text("----")
          .Tip("Peak value of Center Pulse Capacitive")
          .ReadOnlyField(),
      R::Label("LblCenterBaseLevel", "Base Level").In(Center).At(54, 169, 56, 14),
      R::Field(CTL(TbxABaseCenter_Cap))
          .In(Center)
          .At(112, 166, 48, 20)
          .Text("----")
          .Tip("Base level of Center Pulse Capacitive")
          .ReadOnlyField(),
      R::Label("LblCenterHHWidth", "HH Width").In(Center).At(54, 191, 56, 14),
      R::Field(CTL(TbxWidthCenter_Cap))
          .In(Center)
          .At(112, 188, 48, 20)
          .Text("----")
          .Tip("Width of Center Pulse at Half Height")
          .ReadOnlyField(),
      R::Label("LblCenterTPass", "TPass").In(Center).At(54, 213, 56, 14),
      R::Field(CTL(TbxTPassCenter_Mag))
          .In(Center)
          .At(4, 210, 48, 20)
          .Text("----")
          .Tip("Time of Center Pass Magnetic")
          .ReadOnlyField(),
      R::Field(CTL(TbxTPasscenter_Cap))
          .In(Center)
          .At(112, 210, 48, 20)
          .Text("----")
          .Tip("Time of Center Pass Capacitive")
          .ReadOnlyField(),
      R::Label("LblTPeriod", "TPeriod").In(Center).At(54, 241, 56, 14),
      R::Field(CTL(TbxPeriodTime_ticks))
          .In(Center)
          .At(112, 238, 48, 20)
          .Text("----")
          .Tip("Period Time of Pendulum [ticks]")
          .ReadOnlyField(),

      // Rim parameters: rim sync across the top, rim 1 column, row labels, rim 2 column
      R::Radio(CTL(RBRimSyncByCenter_Mag))
          .In(Rim)
          .At(4, 18, 52, 17)
          .Text(" Mag")
          .Tip("** Use Center Pass Magnetic to synchronize Rim Detection"),
      R::Radio(CTL(RBRimSyncByCenter_Cap)).In(Rim).At(58, 18, 47, 17).Text("Cap"),
      R::Radio(CTL(RBRimSyncByNone))
          .In(Rim)
          .At(107, 18, 55, 17)
          .Text("None")
          .Tip("** Rim Detection not synchronized (will produce garbage)")
          .Ticked(),
      R::Label("LblRim1", "Rim 1").In(Rim).At(4, 38, 48, 14),
      R::Label("LblRim2", "Rim 2").In(Rim).At(116, 38, 48, 14),
      R::Label("LblRimStartLook", "Start Look").In(Rim).At(56, 57, 56, 14),
      R::Field(CTL(TbxTStartLookForRim1_Mag))
          .In(Rim)
          .At(4, 54, 48, 20)
          .Text("9999")
          .Tip("** Start Looking for Rim 1 Pass"),
      R::Field(CTL(TbxTStartLookForRim2_Mag))
          .In(Rim)
          .At(116, 54, 48, 20)
          .Text("9999")
          .Tip("** Start Looking for Rim 2 Pass"),
      R::Label("LblRimMissed", "Missed").In(Rim).At(56, 79, 56, 14),
      R::Field(CTL(TbxTMissedRim1_Mag))
          .In(Rim)
          .At(4, 76, 48, 20)
          .Text("9999")
          .Tip("** Time to decide missed Rim 1 Pass"),
      R::Field(CTL(TbxTMissedRim2_Mag))
          .In(Rim)
          .At(116, 76, 48, 20)
          .Text("9999")
          .Tip("** Time to decide missed Rim 2 Pass"),
      R::Label("LblRimAPeak", " APeak").In(Rim).At(56, 101, 56, 14),
      R::Field(CTL(TbxAPeakRim1_Mag))
          .In(Rim)
          .At(4, 98, 48, 20)
          .Text("----")
          .Tip("Peak signal of Rim 1 detection ")
          .ReadOnlyField(),
      R::Field(CTL(TbxAPeakRim2_Mag))
          .In(Rim)
          .At(116, 98, 48, 20)
          .Text("----")
          .Tip("Peak signal of Rim 2 detection ")
          .ReadOnlyField(),
      R::Label("LblRimTPass", "TPass").In(Rim).At(56, 123, 56, 14),
      R::Field(CTL(TbxTPassRim1_Mag)).In(Rim).At(4, 120, 48, 20).Text("----").Tip("Time of Rim 1 Pass").ReadOnlyField(),
      R::Field(CTL(TbxTPassRim2_Mag))
          .In(Rim)
          .At(116, 120, 48, 20)
          .Text("----")
          .Tip("Time of Rim 2 Pass")
          .ReadOnlyField(),
      R::Label("LblRimADC", "ADC").In(Rim).At(4, 149, 52, 14),
      R::Field(CTL(TbxAdcRim_Mag))
          .In(Rim)
          .At(60, 146, 48, 20)
          .Text("----")
          .Tip("Actual A/D value of Rim  Detection Magnetic")
          .ReadOnlyField(),
      R::Label("LblRimMidLevel", "Mid Level").In(Rim).At(4, 171, 54, 14),
      R::Field(CTL(TbxAMidRim_Mag))
          .In(Rim)
          .At(60, 168, 48, 20)
          .Text("----")
          .Tip("Mid Level of Rim detector")
          .ReadOnlyField(),
      R::Field(CTL(TbxAPeakRim1Diff_Mag))
          .In(Rim)
          .At(4, 194, 48, 20)
          .Text("----")
          .Tip("Difference with previous value of Peak signal of Rim 1 detection ")
          .ReadOnlyField(),
      R::Label("LblRimADiff", " ADiff").In(Rim).At(56, 197, 56, 14),
      R::Field(CTL(TbxTDiffRim1_Mag))
          .In(Rim)
          .At(4, 216, 48, 20)
          .Text("----")
          .Tip("Difference of succesive Rim1 Pass times ")
          .ReadOnlyField(),
      R::Label("LblRimTDiff", "TDiff ").In(Rim).At(56, 219, 56, 14),
      R::Label("LblAdcRim_Cap", "ADC Rim_Cap").In(Rim).At(4, 245, 76, 14),
      R::Field(CTL(TbxAdcRim_Cap))
          .In(Rim)
          .At(84, 242, 48, 20)
          .Text("----")
          .Tip("Actual A/D value of Rim Detection Capacitive (currently not used)")
          .ReadOnlyField(),

      // Amplitude control: labels left, fields right, radio buttons across
      R::Label("LblSetPoint_Amplitude_mm", "SetPoint_mm").In(Amplitude).At(4, 23, 84, 14),
      R::Field(CTL(TbxSetPoint_Amplitude_mm))
          .In(Amplitude)
          .At(90, 20, 46, 20)
          .Text("999")
          .Tip("* SetPoint in mm for Automatic Amplitude Control"),
      R::Radio(CTL(RBUseRimMagForAmplitudeControl))
          .In(Amplitude)
          .At(4, 44, 132, 17)
          .Text("Use Rim Mag")
          .Tip("** Use Info from Rim Passes for Amplitude Control"),
      R::Label("LblRimCoilRadius_mm", "Rim Radius_mm").In(Amplitude).At(4, 67, 84, 14),
      R::Field(CTL(TbxRimCoilRadius_mm)).In(Amplitude).At(90, 64, 46, 20).Text("999").Tip("* Rim Coil Radius in mm"),
      R::Label("LblTargetAmplitudeRim_Mag_ticks", "Target_ticks").In(Amplitude).At(4, 91, 84, 14),
      R::Field(CTL(TbxTargetAmplitudeRim_Mag_ticks))
          .In(Amplitude)
          .At(90, 88, 46, 20)
          .Text("----")
          .Tip("** Calculated Target ticks for TPassRim1 Magnetic"),
      R::Radio(CTL(RBUseCenterCapForAmplitudeControl))
          .In(Amplitude)
          .At(4, 114, 132, 17)
          .Text("Use Center Cap")
          .Tip("** Use Half-height width of Capacitive Center pulse for amplitude control (not yet implemented) "),
      R::Label("LblCenterElectrodeRadius_mm", "Radius_mm").In(Amplitude).At(4, 137, 84, 14),
      R::Field(CTL(TbxCenterElectrodeRadius_mm))
          .In(Amplitude)
          .At(90, 134, 46, 20)
          .Text("999")
          .Tip("* Radius of Capacitive Center Electrode"),
      R::Label("LblTargetAmplitudeCenterWidth_Cap_ticks", "Target_ticks").In(Amplitude).At(4, 161, 84, 14),
      R::Field(CTL(TbxTargetAmplitudeCenterWidth_Cap_ticks))
          .In(Amplitude)
          .At(90, 158, 46, 20)
          .Text("999")
          .Tip("** Calculated Target ticks for Center Pulse Half-Height Width"),
      R::Radio(CTL(RBUseNoAmplitudeControl)).In(Amplitude).At(4, 184, 132, 17).Text("None").Ticked(),
      R::Label("LblCalibrateEllipseAxis_mm", "Cal_mm").In(Amplitude).At(4, 209, 84, 14),
      R::Field(CTL(TbxCalibrateEllipseAxis_mm))
          .In(Amplitude)
          .At(90, 206, 46, 20)
          .Text("999")
          .Tip("* Ellipse Calibration Factor when no Automatic Amplitude Control is used"),

      // Resonance drive clock chain: labels left, fields in the middle, spinners right
      R::Label("LblDDS_XtalFrequency", "Xtal Feq").In(Resonance).At(4, 23, 72, 14),
      R::Field(CTL(TbxDDS_XtalFrequency))
          .In(Resonance)
          .At(78, 20, 88, 20)
          .Text("99999999")
          .Tip("* Xtal Frequncy of DDS")
          .ReadOnlyField(),
      R::Label("LblDDS_FrequencyWord", "Freq Word").In(Resonance).At(4, 47, 72, 14),
      R::Field(CTL(TbxDDS_FrequencyWord)).In(Resonance).At(78, 44, 88, 20).Text("99999999").ReadOnlyField(),
      R::UpDown(CTL(UdFrequencyWord)).In(Resonance).At(168, 44, 17, 20),
      R::Label("LblDDS_FrequencyOut", "DDS Freq").In(Resonance).At(4, 71, 72, 14),
      R::Field(CTL(TbxDDS_FrequencyOut))
          .In(Resonance)
          .At(78, 68, 88, 20)
          .Text("--------")
          .Tip("Set Frequency DDS")
          .ReadOnlyField(),
      R::Label("LblDivider_T5", "Divider T5").In(Resonance).At(4, 95, 72, 14),
      R::Field(CTL(TbxDivider_T5)).In(Resonance).At(78, 92, 88, 20).Text("9999").Tip("** Divider T5").ReadOnlyField(),
      R::UpDown(CTL(UdDivider_T5)).In(Resonance).At(168, 92, 17, 20),
      R::Label("LblDivider_T5_Out", "Divi_T5_Out").In(Resonance).At(4, 119, 72, 14),
      R::Field(CTL(TbxDivider_T5_Out))
          .In(Resonance)
          .At(78, 116, 88, 20)
          .Text("----")
          .Tip("Calculated Frequency T5 out")
          .ReadOnlyField(),
      R::Label("LblDivider_Final", "Divider Final").In(Resonance).At(4, 143, 72, 14),
      R::Field(CTL(TbxDivider_Final))
          .In(Resonance)
          .At(78, 140, 88, 20)
          .Text("9999")
          .Tip("** Divider Final")
          .ReadOnlyField(),
      R::Label("LblControlFrequency", "Frequency").In(Resonance).At(4, 167, 72, 14),
      R::Field(CTL(TbxControlFrequency))
          .In(Resonance)
          .At(78, 164, 88, 20)
          .Text("----")
          .Tip("Frequency of Resonance Drive")
          .ReadOnlyField(),
      R::Label("LblControlPeriod", "Period Time").In(Resonance).At(4, 191, 72, 14),
      R::Field(CTL(TbxControlPeriod))
          .In(Resonance)
          .At(78, 188, 88, 20)
          .Text("----")
          .Tip("Period Time of Resonance Drive")
          .ReadOnlyField(),

      // Position measurement system: the sensor cross top left, the position grid top right,
      // the ellipse below left, settings and options below right
      R::Field(CTL(TbxNorth))
          .In(PMS)
          .At(48, 20, 44, 20)
          .Text("----")
          .Tip("Output of Position Sensor North")
          .ReadOnlyField(),
      R::Label("LblNorth", "N").In(PMS).At(94, 23, 12, 14).Look(FontLetter(clFuchsia)),
      R::Field(CTL(TbxWest))
          .In(PMS)
          .At(4, 44, 44, 20)
          .Text("----")
          .Tip("Output of Position Sensor West")
          .ReadOnlyField(),
      R::Label("LblWest", "W").In(PMS).At(52, 47, 12, 14).Look(FontLetter(clRed)),
      R::Label("LblEast", "E").In(PMS).At(78, 47, 12, 14).Look(FontLetter(clYellow)),
      R::Field(CTL(TbxEast))
          .In(PMS)
          .At(92, 44, 44, 20)
          .Text("----")
          .Tip("Output of Position Sensor East")
          .ReadOnlyField(),
      R::Field(CTL(TbxSouth))
          .In(PMS)
          .At(48, 68, 44, 20)
          .Text("----")
          .Tip("Output of Position Sensor South")
          .ReadOnlyField(),
      R::Label("LblSouth", "S").In(PMS).At(94, 71, 12, 14).Look(FontLetter(clAqua)),
      R::Label("LblGridPos", "Pos").In(PMS).At(157, 18, 38, 14),
      R::Label("LblGridFarest", "Farest").In(PMS).At(197, 18, 38, 14),
      R::Label("LblGridAutoZero", "AutoZero").In(PMS).At(237, 18, 49, 14),
      R::Label("LblGridNS", "NS").In(PMS).At(138, 37, 18, 14),
      R::Field(CTL(TbxPosNS))
          .In(PMS)
          .At(157, 34, 38, 20)
          .Text("----")
          .Tip("Current relative Position on North-South axis")
          .ReadOnlyField(),
      R::Field(CTL(TbxFarestNS))
          .In(PMS)
          .At(197, 34, 38, 20)
          .Text("----")
          .Tip("Farest position N-S found")
          .ReadOnlyField(),
      R::Field(CTL(TbxAutoZeroNS))
          .In(PMS)
          .At(237, 34, 49, 20)
          .Text("----")
          .Tip("Actual AutoZero  Correction N-S")
          .ReadOnlyField(),
      R::Label("LblGridEW", "EW").In(PMS).At(138, 59, 18, 14),
      R::Field(CTL(TbxPosEW))
          .In(PMS)
          .At(157, 56, 38, 20)
          .Text("----")
          .Tip("Current relative position on East-West axis")
          .ReadOnlyField(),
      R::Field(CTL(TbxFarestEW))
          .In(PMS)
          .At(197, 56, 38, 20)
          .Text("----")
          .Tip(" Farest position E-W found")
          .ReadOnlyField(),
      R::Field(CTL(TbxAutoZeroEW))
          .In(PMS)
          .At(237, 56, 49, 20)
          .Text("----")
          .Tip("Actual AutoZero  Correction E-W")
          .ReadOnlyField(),
      R::Label("LblEllipse", "Ellipse").In(PMS).At(4, 96, 60, 14),
      R::Label("LblAverageFactor", "Average factor").In(PMS).At(116, 97, 100, 14),
      R::Field(CTL(TbxPMSZeroAverageFactor))
          .In(PMS)
          .At(222, 94, 44, 20)
          .Text("0.1")
          .Tip("*  Averaging factor for Auto Zero Correction"),
      R::Label("LblAngle", "Angle").In(PMS).At(4, 115, 44, 14),
      R::Field(CTL(TbxPrecessionAngle))
          .In(PMS)
          .At(50, 112, 56, 20)
          .Text("----")
          .Tip("Precession Angle Degrees")
          .ReadOnlyField(),
      R::CheckBox(CTL(CbxAutoZeroPositionData))
          .In(PMS)
          .At(116, 118, 100, 17)
          .Text("Auto Zero")
          .Tip("Autmatic Zero Correction"),
      R::Label("LblMajor", "Major").In(PMS).At(4, 137, 44, 14),
      R::Field(CTL(TbxEllipseMajorAxis))
          .In(PMS)
          .At(50, 134, 56, 20)
          .Text("----")
          .Tip("Length of Major axis of Ellipse")
          .ReadOnlyField(),
      R::Label("LblCompassScale", "CompassScale").In(PMS).At(116, 141, 100, 14),
      R::Field(CTL(TbxCompassScale)).In(PMS).At(222, 138, 44, 20).Text("99").Tip("* Scaling of Comass Display"),
      R::Label("LblMinor", "Minor").In(PMS).At(4, 159, 44, 14),
      R::Field(CTL(TbxEllipseMinorAxis))
          .In(PMS)
          .At(50, 156, 56, 20)
          .Text("----")
          .Tip("Length of Minor axis of Ellipse")
          .ReadOnlyField(),
      R::CheckBox(CTL(CbxCalibratePMS))
          .In(PMS)
          .At(116, 162, 100, 17)
          .Text("Cal Zero")
          .Tip("Calibration for Position Sensors"),
      R::Field(CTL(TbxTargetGainCalibration))
          .In(PMS)
          .At(222, 160, 44, 20)
          .Text("-----")
          .Tip("Target value for Gain Calibration"),
      R::Label("LblRatio", "Ratio %").In(PMS).At(4, 181, 44, 14),
      R::Field(CTL(TbxEllipseRatio_Percent))
          .In(PMS)
          .At(50, 178, 56, 20)
          .Text("----")
          .Tip("Ratio Minor / Major")
          .ReadOnlyField(),
      R::CheckBox(CTL(CbxPositionOnly))
          .In(PMS)
          .At(116, 184, 90, 17)
          .Text("Position Only")
          .Tip("Only process Position Data (diagnostics)"),
      R::CheckBox(CTL(CbxLogPMS)).In(PMS).At(208, 184, 76, 17).Text("Log_PMS"),
      R::Button(CTL(ButtOtherHalf4)).In(PMS).At(4, 206, 84, 25).Text("Other Half").Tip("Invert Half Swing Counting"),
      R::CheckBox(CTL(CbxShowFormCorrections))
          .In(PMS)
          .At(116, 206, 150, 17)
          .Text("Show Corrections")
          .Tip("Show form with linearity correction factors  (Corrections not yet implemented)"),
      R::CheckBox(CTL(CbxShowFormLargeADC))
          .In(PMS)
          .At(116, 228, 150, 17)
          .Text("Show Large Form")
          .Tip("Show large form with ADC values"),
      R::CheckBox(CTL(CbxShowPrecession))
          .In(PMS)
          .At(116, 250, 150, 17)
          .Text("Show Precession")
          .Tip("Show the precession rate measured and expected at the site"),

      // Status: a text label and an indicator per status bit, two columns of sixteen; the right
      // column shows bit 17 above bit 16
      R::Label("LblStatusSeenCenter_MagText", "Center Mag").In(Status).At(4, 20, 62, 14),
      R::Indicator(CTL(LblStatusSeenCenter_Mag))
          .In(Status)
          .At(70, 22, 10, 10)
          .Text("     ")
          .Tip("Red when valid Magnetic Center Pass occurs"),
      R::Label("LblOverRangeCenter_MagText", "OR C_Mag").In(Status).At(90, 20, 66, 14),
      R::Indicator(CTL(LblOverRangeCenter_Mag))
          .In(Status)
          .At(160, 22, 10, 10)
          .Text("     ")
          .Tip("OverRange in signal Center_Mag"),
      R::Label("LblStatusMissedCenter_MagText", "Missed Mag").In(Status).At(4, 40, 62, 14),
      R::Indicator(CTL(LblStatusMissedCenter_Mag))
          .In(Status)
          .At(70, 42, 10, 10)
          .Text("     ")
          .Tip("Red when Magnetic Center Pass Missed"),
      R::Label("LblOverRangeCenter_CapText", "OR C_Cap").In(Status).At(90, 40, 66, 14),
      R::Indicator(CTL(LblOverRangeCenter_Cap))
          .In(Status)
          .At(160, 42, 10, 10)
          .Text("     ")
          .Tip("OverRange in signal Center Capacitive"),
      R::Label("LblStatusSeenCenter_CapText", "Center Cap").In(Status).At(4, 60, 62, 14),
      R::Indicator(CTL(LblStatusSeenCenter_Cap))
          .In(Status)
          .At(70, 62, 10, 10)
          .Text("     ")
          .Tip("Red when valid Capacitive Center Pass occurs"),
      R::Label("LblOverRangeRim1_MagText", "OR Rim 1").In(Status).At(90, 60, 66, 14),
      R::Indicator(CTL(LblOverRangeRim1_Mag))
          .In(Status)
          .At(160, 62, 10, 10)
          .Text("     ")
          .Tip("OverRange in signal Rim_1_Mag"),
      R::Label("LblStatusMissedcenter_CapText", "Missed Cap").In(Status).At(4, 80, 62, 14),
      R::Indicator(CTL(LblStatusMissedcenter_Cap))
          .In(Status)
          .At(70, 82, 10, 10)
          .Text("     ")
          .Tip("Red when Capacitive Center Pass Missed"),
      R::Label("LblOverRangeRim2_MagText", "OR Rim 2").In(Status).At(90, 80, 66, 14),
      R::Indicator(CTL(LblOverRangeRim2_Mag))
          .In(Status)
          .At(160, 82, 10, 10)
          .Text("     ")
          .Tip("OverRange in signal Rim_2_Mag"),
      R::Label("LblStatusSeenRim1_MagText", "Seen Rim 1").In(Status).At(4, 100, 62, 14),
      R::Indicator(CTL(LblStatusSeenRim1_Mag))
          .In(Status)
          .At(70, 102, 10, 10)
          .Text("     ")
          .Tip("Red when valid Rim_1 Pass occurs"),
      R::Label("LblStatusBit20Text", "......").In(Status).At(90, 100, 66, 14),
      R::Indicator(CTL(LblStatusBit20)).In(Status).At(160, 102, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusMissedRim1_MagText", "Missed R 1").In(Status).At(4, 120, 62, 14),
      R::Indicator(CTL(LblStatusMissedRim1_Mag)).In(Status).At(70, 122, 10, 10).Text("     "),
      R::Label("LblStatusBit21Text", "......").In(Status).At(90, 120, 66, 14),
      R::Indicator(CTL(LblStatusBit21)).In(Status).At(160, 122, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusSeenRim2_MagText", "Seen Rim 2").In(Status).At(4, 140, 62, 14),
      R::Indicator(CTL(LblStatusSeenRim2_Mag))
          .In(Status)
          .At(70, 142, 10, 10)
          .Text("     ")
          .Tip("Red when valid Rim_2 Pass occurs"),
      R::Label("LblStatusBit22Text", "......").In(Status).At(90, 140, 66, 14),
      R::Indicator(CTL(LblStatusBit22)).In(Status).At(160, 142, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusMissedRim2_MagText", "Missed R 2").In(Status).At(4, 160, 62, 14),
      R::Indicator(CTL(LblStatusMissedRim2_Mag))
          .In(Status)
          .At(70, 162, 10, 10)
          .Text("     ")
          .Tip("Red when Rim_2 Pass Missed"),
      R::Label("LblStatusBit23Text", "......").In(Status).At(90, 160, 66, 14),
      R::Indicator(CTL(LblStatusBit23)).In(Status).At(160, 162, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusHalfSwingText", "Half Swing").In(Status).At(4, 180, 62, 14),
      R::Indicator(CTL(LblStatusHalfSwing))
          .In(Status)
          .At(70, 182, 10, 10)
          .Text("     ")
          .Tip("Red during first HalfSwing"),
      R::Label("LblStatusBit24Text", "......").In(Status).At(90, 180, 66, 14),
      R::Indicator(CTL(LblStatusBit24)).In(Status).At(160, 182, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusHaveSyncText", "Have Sync").In(Status).At(4, 200, 62, 14),
      R::Indicator(CTL(LblStatusHaveSync)).In(Status).At(70, 202, 10, 10).Text("     ").Tip("Red when In Sync"),
      R::Label("LblStatusBit25Text", "......").In(Status).At(90, 200, 66, 14),
      R::Indicator(CTL(LblStatusBit25)).In(Status).At(160, 202, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusBit10Text", "......").In(Status).At(4, 220, 62, 14),
      R::Indicator(CTL(LblStatusBit10)).In(Status).At(70, 222, 10, 10).Text("F").Tip("Not in use"),
      R::Label("LblStatusBit26Text", "......").In(Status).At(90, 220, 66, 14),
      R::Indicator(CTL(LblStatusBit26)).In(Status).At(160, 222, 10, 10).Text("F").Tip("Not in use"),
      R::Label("LblStatusBit11Text", "......").In(Status).At(4, 240, 62, 14),
      R::Indicator(CTL(LblStatusBit11)).In(Status).At(70, 242, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusBit27Text", "......").In(Status).At(90, 240, 66, 14),
      R::Indicator(CTL(LblStatusBit27)).In(Status).At(160, 242, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusMaxDriveLevelText", "Max DRV").In(Status).At(4, 260, 62, 14),
      R::Indicator(CTL(LblStatusMaxDriveLevel))
          .In(Status)
          .At(70, 262, 10, 10)
          .Text("     ")
          .Tip("Red when using Maximal Drive strength"),
      R::Label("LblStatusBit28Text", "......").In(Status).At(90, 260, 66, 14),
      R::Indicator(CTL(LblStatusBit28)).In(Status).At(160, 262, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusMinDriveLevelText", "Min DRV").In(Status).At(4, 280, 62, 14),
      R::Indicator(CTL(LblStatusMinDriveLevel))
          .In(Status)
          .At(70, 282, 10, 10)
          .Text("     ")
          .Tip("Red when using Minimal Drive strength"),
      R::Label("LblStatusDidReSyncMySelfText", "Self ReSync").In(Status).At(90, 280, 66, 14),
      R::Indicator(CTL(LblStatusDidReSyncMySelf))
          .In(Status)
          .At(160, 282, 10, 10)
          .Text("     ")
          .Tip("Red when a Resync after CenterPass timeout occured"),
      R::Label("LblStatusBit14Text", "......").In(Status).At(4, 300, 62, 14),
      R::Indicator(CTL(LblStatusBit14)).In(Status).At(70, 302, 10, 10).Text("     ").Tip("Not in use"),
      R::Label("LblStatusBME280ErrorText", "BME280 Err").In(Status).At(90, 300, 66, 14),
      R::Indicator(CTL(LblStatusBME280Error))
          .In(Status)
          .At(160, 302, 10, 10)
          .Text("     ")
          .Tip("Red when Error initializing BME280 Climate Sensor"),
      R::Label("LblStatusDDS_FrequencyChangedText", "DDS Frq Ch").In(Status).At(4, 320, 62, 14),
      R::Indicator(CTL(LblStatusDDS_FrequencyChanged))
          .In(Status)
          .At(70, 322, 10, 10)
          .Text("     ")
          .Tip("Red when The DDS Frequency has changed"),
      R::Label("LblStatusGeneralErrorText", "Gen Error").In(Status).At(90, 320, 66, 14),
      R::Indicator(CTL(LblStatusGeneralError))
          .In(Status)
          .At(160, 322, 10, 10)
          .Text("     ")
          .Tip("Red when General Error"),
      R::Label("LblBME_Temperature", "Deg C").In(Status).At(6, 342, 52, 14),
      R::Label("LblBME_Hygro", "% Hygro").In(Status).At(62, 342, 52, 14),
      R::Label("LblBME_Baro", "mBar").In(Status).At(118, 342, 54, 14),
      R::Field(CTL(TbxBME_Temperature))
          .In(Status)
          .At(6, 358, 52, 21)
          .Text("deg C ")
          .Tip("Temperature in degrees Celcius")
          .ReadOnlyField(),
      R::Field(CTL(TbxBME_Hygro))
          .In(Status)
          .At(62, 358, 52, 21)
          .Text("Hygro")
          .Tip("Relative Humidiy in %")
          .ReadOnlyField(),
      R::Field(CTL(TbxBME_Baro))
          .In(Status)
          .At(118, 358, 54, 21)
          .Text("Baro")
          .Tip("Barometric Pressure in HectoPascal (mBar)")
          .ReadOnlyField(),

      // Time display: trace selectors in two rows (no handlers: the display reads them when it
      // redraws), the slow time scale stacked, the two buttons at the far right
      R::CheckBox(CTL(CbxShowHours))
          .In(TimeDisplay)
          .At(8, 20, 60, 17)
          .Text("Hours")
          .Tip("Show Time of the Day")
          .Look(FontTrace(clYellow))
          .Ticked(),
      R::CheckBox(CTL(CbxShowPrecessionAngle))
          .In(TimeDisplay)
          .At(72, 20, 60, 17)
          .Text("Angle")
          .Tip("Show Precession Angle")
          .Look(FontTrace(clLime))
          .Ticked(),
      R::CheckBox(CTL(CbxShowMinorAxis))
          .In(TimeDisplay)
          .At(136, 20, 60, 17)
          .Text("Minor")
          .Tip("Show Minor axis of Ellipse")
          .Look(FontTrace(clFuchsia))
          .Ticked(),
      R::CheckBox(CTL(CbxShowMajorAxis))
          .In(TimeDisplay)
          .At(200, 20, 60, 17)
          .Text("Major")
          .Tip("Show Major axis of Ellipse")
          .Look(FontTrace(clFuchsia))
          .Ticked(),
      R::CheckBox(CTL(CbxShowAC_Cap))
          .In(TimeDisplay)
          .At(264, 20, 60, 17)
          .Text("ACC")
          .Tip("Show Amplitude of Center Pass Pulse Capacitive")
          .Look(FontTrace(clRed))
          .Ticked(),
      R::CheckBox(CTL(CbxShowAC_Mag))
          .In(TimeDisplay)
          .At(8, 44, 60, 17)
          .Text("ACM")
          .Tip("Show Amplitude of Center Pass Pulse Magnetic")
          .Look(FontTrace(clAqua))
          .Ticked(),
      R::CheckBox(CTL(CbxShowCenterWidth_Cap))
          .In(TimeDisplay)
          .At(72, 44, 60, 17)
          .Text("WCC")
          .Tip("Show Half-Height Width of Center Pass Pulse Capacitive")
          .Look(FontTrace(clWhite))
          .Ticked(),
      R::CheckBox(CTL(CbxShowPendulumAmplitude))
          .In(TimeDisplay)
          .At(136, 44, 60, 17)
          .Text("Ampl")
          .Tip("Show Pendulum Amplitude ")
          .Look(FontTrace(clAqua))
          .Ticked(),
      R::CheckBox(CTL(CbxShowDriveStrength))
          .In(TimeDisplay)
          .At(200, 44, 60, 17)
          .Text("Drv")
          .Tip("Show strength of Drive Pulse")
          .Look(FontTrace(clWhite))
          .Ticked(),
      R::Radio(CTL(Rb5hour))
          .In(TimeDisplay)
          .At(344, 18, 48, 17)
          .Text("5h")
          .Tip("Set Slow Time Scale to 5 hours / div")
          .Ticked(),
      R::Radio(CTL(RB1hour)).In(TimeDisplay).At(344, 40, 48, 17).Text("1h").Tip("Set Slow Time Scale to 1 hour / div"),
      R::Radio(CTL(RB1Quarter))
          .In(TimeDisplay)
          .At(344, 62, 48, 17)
          .Text("1q")
          .Tip("Set Slow Time Scale to 15 minutes / div"),
      R::Button(CTL(ButtRefreshTimeDisplay))
          .In(TimeDisplay)
          .At(412, 20, 88, 25)
          .Text("Refresh")
          .Tip("Refresh Time Display"),
      R::Button(CTL(ButtSaveLinGraph))
          .In(TimeDisplay)
          .At(412, 54, 88, 25)
          .Text("Save")
          .Tip("Save Time Display as .PNG Image"),

      // Compass display
      R::CheckBox(CTL(CbxPersistence))
          .In(CompassDisplay)
          .At(8, 20, 72, 17)
          .Text("Persist")
          .Tip("Let blips stay on the Compass Display")
          .Ticked(),
      R::CheckBox(CTL(CbxEnlarge))
          .In(CompassDisplay)
          .At(8, 42, 72, 17)
          .Text("Enlarge")
          .Tip("Enlarge scale of Compass Display"),
      R::Button(CTL(ButtClearCompass)).In(CompassDisplay).At(8, 66, 64, 25).Text("Clear").Tip("Clear Compass Display"),
      R::CheckBox(CTL(CbxShowCenterPassBlip))
          .In(CompassDisplay)
          .At(90, 20, 48, 17)
          .Text("CP")
          .Tip("Show Blip on Center Pass Position")
          .CaptionLeft(),
      R::CheckBox(CTL(CbxShowFarestBlip))
          .In(CompassDisplay)
          .At(90, 42, 48, 17)
          .Text("Far")
          .Tip("Show Blip on farest Position.")
          .CaptionLeft(),
      R::CheckBox(CTL(CbxShowAveragedFarestBlip))
          .In(CompassDisplay)
          .At(90, 64, 48, 17)
          .Text("Fav")
          .Tip("Show Blip on averaged farest position.")
          .CaptionLeft(),
      R::CheckBox(CTL(CbxAutoSave))
          .In(CompassDisplay)
          .At(154, 20, 110, 17)
          .Text("AutoSave (sec)")
          .Tip("AutoSave Compass Display "),
      R::Radio(CTL(RB10)).In(CompassDisplay).At(154, 44, 44, 17).Text("10").Tip("AutoSave each 10 seconds"),
      R::Radio(CTL(RB60)).In(CompassDisplay).At(200, 44, 44, 17).Text("60").Tip("AutoSave each minute"),
      R::Radio(CTL(RB300)).In(CompassDisplay).At(246, 44, 50, 17).Text("300").Tip("AutoSave each 5 minutes").Ticked(),
      R::Button(CTL(ButtSaveCompass))
          .In(CompassDisplay)
          .At(154, 66, 64, 25)
          .Text("Save")
          .Tip("Save Compass Display as PNG Image"),
  };
}

#undef CTL

}  // namespace

// The main window itself. Its top-left is at screen (592, 24) and its client area is 1278 x 710,
// which the boxes fill: General reaches x 1274, Status x 1272, and the bottom row y 705.
// FocusControl must equal a row's Name. "Memo" matches because CTL names the memo row after its
// member.
const TWindowLayout& FrmMainWindow() {
  // Built on the first call and kept for the run, so the returned reference stays valid. Of the
  // windows shown, only this one sets BorderWidth; the corrections and large ADC windows keep the
  // default 0. Its caption comes from ProgramTitle rather than repeating the window name as the
  // corrections window does.
  static const TWindowLayout Window{.ClassName = "TFrmMain",
                                    .Name = "FrmMain",
                                    .Caption = ProgramTitle,
                                    .Bounds = {592, 24, 1278, 710},
                                    .Color = clSkyBlue,
                                    .BorderWidth = 4,
                                    .Font = FontWindowDefault,
                                    .FocusControl = "Memo"};
  return Window;
}

// The one control table of the main window. TFormMain's constructor applies it, TFormMain::Find
// searches it by name, and the Qt layer builds its widgets from it. All three read the same
// vector, so a row added in BuildLayout reaches all of them without further code. A CTL row whose
// member is missing from TFormMain fails to compile, because CTL takes that member's address.
const std::vector<TControlLayout<TFormMain>>& FrmMainLayout() {
  // Initialising the function-local static from BuildLayout runs it on the first call only. C++
  // performs that initialisation once, even when threads race to it, and later calls reuse the
  // same vector. TFormMain::Find calls this on every lookup, so only the first lookup pays for
  // building the rows.
  static const std::vector<TControlLayout<TFormMain>> Layout = BuildLayout();
  return Layout;
}

// Timer intervals in milliseconds. TFormMain's constructor copies each one into its TTimer through
// the member pointer and does not use the Name. TimerSend fires every 90 ms and the screenshot and
// once-a-second timers every 1000 ms. TimerDaysOfOperation fires every 86400000 ms, which is 24 x
// 60 x 60 x 1000, one day, and still below the int limit of 2147483647.
const std::vector<TTimerLayout<TFormMain>>& FrmMainTimers() {
  // This table lists all four TTimer members of TFormMain. A timer left out of it would keep
  // TTimer's default Interval of 0 after construction.
  static const std::vector<TTimerLayout<TFormMain>> Timers{
      {"TimerSend", &TFormMain::TimerSend, 90},
      {"TimerScreenShot", &TFormMain::TimerScreenShot, 1000},
      {"TimerEverySecond", &TFormMain::TimerEverySecond, 1000},
      {"TimerDaysOfOperation", &TFormMain::TimerDaysOfOperation, 86400000},
  };
  return Timers;
}
