#pragma once
// The main window's controls as plain objects, by the names the units use (TbxDrive_Position,
// CbxTalk, ...). The initial state comes from the layout table FrmMainLayout(); the handlers are
// attached by the console. A control that the operator only reads (a group box, a plain label) has
// a row in the table but no object here.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/form_controls.h"
#include "model/form_layout.h"

class TFormMain {
 public:
  TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Appends one line (at most 255 characters) to the memo; the view keeps the newest line in sight.
  void MemoAdd(std::string_view MemoString) { Memo.Add(MemoString); }

  // The exclusive group of the radio buttons placed in Parent ("" for the window's own five).
  const TRadioGroup& RadioGroup(std::string_view Parent) const;
  const std::map<std::string, TRadioGroup, std::less<>>& RadioGroups() const { return FRadioGroups; }

  // The model object of kind TControl called Name, or nullptr (for the Qt layer and the tests).
  template <class TControl>
  TControl* Find(std::string_view Name);

  // On the window itself, right of the compass
  TMemo Memo;
  TButton ButtClearMemo;
  TRadioButton RBMemoShowTDiffCenter_Mag;
  TRadioButton RBMemoShowTDiffCenter_Cap;
  TRadioButton RBMemoShowTDiffRim1_Mag;
  TRadioButton RBMemoShowADiffRim1_Mag;
  TRadioButton RBMemoShowNone;

  // General
  TTextField TbxCurrentTime;
  TTextField TbxLastCleared;
  TTextField TbxComment;
  TButton ButtEnterComment;
  TTextField TbxLogFileName;
  TButton ButtNewFileName;
  TButton ButtChangeParameters;
  TButton ButtSetDefaultParameters4;
  TButton ButtClearSelf;

  // Communication
  TCheckBox CbxTalk;
  TLabel LblDaysOfOperation;
  TTextField TbxOutMessageCount;
  TTextField TbxOutMessageLength;
  TTextField TbxArduinoIP;
  TButton ButtResetArduino;
  TTextField TbxOutMessage;
  TTextField TbxInMessageCount;
  TTextField TbxInMessageLength;
  TTextField TbxFirmwareBuildDate;
  TTextField TbxInMessage;

  // Drive parameters
  TTextField TbxDrive_Position;
  TCheckBox CbxEnableDrive;
  TTextField TbxDrive_Width;
  TCheckBox CbxForceMaximumDriveCurrent;
  TTextField TbxDrive_MaximalCurrent;
  TCheckBox CbxForceMinimumDriveCurrent;
  TTextField TbxDrive_MinimalCurrent;
  TRadioButton RBSyncCenter_Mag;
  TRadioButton RBSyncCenter_Cap;
  TRadioButton RBSyncCharron;
  TRadioButton RBSyncResonance;
  TButton ButtReSync4;

  // Centre-pass parameters and readings
  TCheckBox CbxEnableDetectorCenterPass_Mag;
  TCheckBox CbxEnableDetectorCenterPass_Cap;
  TTextField TbxTStartLookForCenter_Mag;
  TTextField TbxTStartLookForCenter_Cap;
  TTextField TbxTMissedCenter_Mag;
  TTextField TbxTMissedCenter_Cap;
  TTextField TbxAdcCenter_Mag;
  TTextField TbxAdcCenter_Cap;
  TTextField TbxAMidCenter_Mag;
  TTextField TbxHalfHeightCenter_Cap;
  TTextField TbxAPeakCenter_Mag;
  TTextField TbxAPeakCenter_Cap;
  TTextField TbxABaseCenter_Cap;
  TTextField TbxWidthCenter_Cap;
  TTextField TbxTPassCenter_Mag;
  TTextField TbxTPasscenter_Cap;
  TTextField TbxPeriodTime_ticks;

  // Rim-pass parameters and readings
  TRadioButton RBRimSyncByCenter_Mag;
  TRadioButton RBRimSyncByCenter_Cap;
  TRadioButton RBRimSyncByNone;
  TTextField TbxTStartLookForRim1_Mag;
  TTextField TbxTStartLookForRim2_Mag;
  TTextField TbxTMissedRim1_Mag;
  TTextField TbxTMissedRim2_Mag;
  TTextField TbxAdcRim_Mag;
  TTextField TbxAMidRim_Mag;
  TTextField TbxAPeakRim1_Mag;
  TTextField TbxAPeakRim2_Mag;
  TTextField TbxAPeakRim1Diff_Mag;
  TTextField TbxTPassRim1_Mag;
  TTextField TbxTPassRim2_Mag;
  TTextField TbxTDiffRim1_Mag;
  TTextField TbxAdcRim_Cap;

  // Amplitude control
  TTextField TbxSetPoint_Amplitude_mm;
  TRadioButton RBUseRimMagForAmplitudeControl;
  TTextField TbxRimCoilRadius_mm;
  TTextField TbxTargetAmplitudeRim_Mag_ticks;
  TRadioButton RBUseCenterCapForAmplitudeControl;
  TTextField TbxCenterElectrodeRadius_mm;
  TTextField TbxTargetAmplitudeCenterWidth_Cap_ticks;
  TRadioButton RBUseNoAmplitudeControl;
  TTextField TbxCalibrateEllipseAxis_mm;

  // Resonance drive clock chain
  TTextField TbxDDS_XtalFrequency;
  TTextField TbxDDS_FrequencyWord;
  TUpDown UdFrequencyWord;
  TTextField TbxDDS_FrequencyOut;
  TTextField TbxDivider_T5;
  TUpDown UdDivider_T5;
  TTextField TbxDivider_T5_Out;
  TTextField TbxDivider_Final;
  TTextField TbxControlFrequency;
  TTextField TbxControlPeriod;

  // Position measurement system
  TTextField TbxNorth;
  TTextField TbxWest;
  TTextField TbxEast;
  TTextField TbxSouth;
  TTextField TbxPosNS;
  TTextField TbxFarestNS;
  TTextField TbxAutoZeroNS;
  TTextField TbxPosEW;
  TTextField TbxFarestEW;
  TTextField TbxAutoZeroEW;
  TTextField TbxPMSZeroAverageFactor;
  TCheckBox CbxAutoZeroPositionData;
  TTextField TbxCompassScale;
  TTextField TbxPrecessionAngle;
  TCheckBox CbxCalibratePMS;
  TTextField TbxTargetGainCalibration;
  TTextField TbxEllipseMajorAxis;
  TCheckBox CbxPositionOnly;
  TCheckBox CbxLogPMS;
  TTextField TbxEllipseMinorAxis;
  TTextField TbxEllipseRatio_Percent;
  TCheckBox CbxShowFormCorrections;
  TButton ButtOtherHalf4;
  TCheckBox CbxShowFormLargeADC;
  TCheckBox CbxShowPrecession;

  // Status indicators, one per bit of the controller's status word, and the climate readings
  TLabel LblStatusSeenCenter_Mag;
  TLabel LblStatusMissedCenter_Mag;
  TLabel LblStatusSeenCenter_Cap;
  TLabel LblStatusMissedcenter_Cap;
  TLabel LblStatusSeenRim1_Mag;
  TLabel LblStatusMissedRim1_Mag;
  TLabel LblStatusSeenRim2_Mag;
  TLabel LblStatusMissedRim2_Mag;
  TLabel LblStatusHalfSwing;
  TLabel LblStatusHaveSync;
  TLabel LblStatusBit10;
  TLabel LblStatusBit11;
  TLabel LblStatusMaxDriveLevel;
  TLabel LblStatusMinDriveLevel;
  TLabel LblStatusBit14;
  TLabel LblStatusDDS_FrequencyChanged;
  TLabel LblOverRangeCenter_Cap;
  TLabel LblOverRangeCenter_Mag;
  TLabel LblOverRangeRim1_Mag;
  TLabel LblOverRangeRim2_Mag;
  TLabel LblStatusBit20;
  TLabel LblStatusBit21;
  TLabel LblStatusBit22;
  TLabel LblStatusBit23;
  TLabel LblStatusBit24;
  TLabel LblStatusBit25;
  TLabel LblStatusBit26;
  TLabel LblStatusBit27;
  TLabel LblStatusBit28;
  TLabel LblStatusDidReSyncMySelf;
  TLabel LblStatusBME280Error;
  TLabel LblStatusGeneralError;
  TTextField TbxBME_Temperature;
  TTextField TbxBME_Hygro;
  TTextField TbxBME_Baro;

  // Time display
  TCheckBox CbxShowHours;
  TCheckBox CbxShowPrecessionAngle;
  TCheckBox CbxShowMinorAxis;
  TCheckBox CbxShowMajorAxis;
  TCheckBox CbxShowAC_Cap;
  TCheckBox CbxShowAC_Mag;
  TCheckBox CbxShowCenterWidth_Cap;
  TCheckBox CbxShowPendulumAmplitude;
  TCheckBox CbxShowDriveStrength;
  TRadioButton Rb5hour;
  TRadioButton RB1hour;
  TRadioButton RB1Quarter;
  TButton ButtRefreshTimeDisplay;
  TButton ButtSaveLinGraph;

  // Compass display
  TCheckBox CbxPersistence;
  TCheckBox CbxEnlarge;
  TCheckBox CbxShowCenterPassBlip;
  TCheckBox CbxShowFarestBlip;
  TCheckBox CbxShowAveragedFarestBlip;
  TButton ButtClearCompass;
  TCheckBox CbxAutoSave;
  TRadioButton RB10;
  TRadioButton RB60;
  TRadioButton RB300;
  TButton ButtSaveCompass;

  // Timers (the intervals come from FrmMainTimers())
  TTimer TimerSend;
  TTimer TimerScreenShot;
  TTimer TimerEverySecond;
  TTimer TimerDaysOfOperation;

 private:
  std::map<std::string, TRadioGroup, std::less<>> FRadioGroups;
};

// The window, its controls and its timers as data (form_main_layout.cpp).
const TWindowLayout& FrmMainWindow();
const std::vector<TControlLayout<TFormMain>>& FrmMainLayout();
const std::vector<TTimerLayout<TFormMain>>& FrmMainTimers();

// Regions of the window's own surface that the time display and the compass draw on; no control
// sits there.
inline constexpr TBounds TimeDisplayRegion{6, 6, 506, 326};
inline constexpr TBounds CompassRegion{513, 2, 330, 330};

template <class TControl>
TControl* TFormMain::Find(std::string_view Name) {
  return FindControl<TControl>(*this, FrmMainLayout(), Name);
}
