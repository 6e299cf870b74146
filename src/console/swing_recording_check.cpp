/*
 * Works out from the parameters alone why no swing can be recorded, and reports it. NoSwingReason
 * builds the wording. The check class writes it to the memo and event log when talking starts, and
 * again whenever a numeric snapshot of the parameters changes. Snapshots alternate between two
 * buffers that are swapped on each change, so their storage is reused.
 */
#include "console/swing_recording_check.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/parameter_table.h"
#include "model/text_limits.h"

namespace {

// A centre-pass detector as the window names it.
struct TDetector {
  const char* Kind;      // "magnetic"
  const char* Column;    // the column of its "Detect" box: "Magnetic"
  const char* SyncMode;  // the sync mode's button: "Center Mag"
  int SyncValue;         // Drive_SyncMode's value for it
  const char* Switch;    // its line of Parameters.txt
  bool On;
};

const char* SyncModeName(TDrive_SyncMode Mode) {
  switch (Mode) {
    case Drive_SyncByCharronRing:
      return "Charron";
    case Drive_SyncByCenter_Mag:
      return "Center Mag";
    case Drive_SyncByCenter_Cap:
      return "Center Cap";
    case Drive_SyncByResonance:
      return "Resonance";
  }
  return "unknown";
}

std::string Quoted(const char* Text) {
  return std::string("\"") + Text + "\"";
}

std::string ChooseSync(const TDetector& D) {
  return "choose Sync Mode " + Quoted(D.SyncMode) + " (Drive_SyncMode " + std::to_string(D.SyncValue) + ")";
}

std::string TickDetect(const TDetector& D) {
  return "tick \"Detect\" under " + std::string(D.Column) + " (" + D.Switch + ")";
}

}  // namespace

std::string NoSwingReason(const TParameterSet& P) {
  // Said alone: unticked, the check looks again and names what else keeps swings out.
  if (P.PositionOnly)
    return "\"Position Only\" is ticked, which shows the positions but handles no swing: untick \"Position Only\"";
  const TDetector Mag{"magnetic",
                      "Magnetic",
                      "Center Mag",
                      Drive_SyncByCenter_Mag,
                      "EnableDetectorCenterPass_Mag",
                      P.EnableDetectorCenterPass_Mag};
  const TDetector Cap{"capacitive",
                      "Capacitive",
                      "Center Cap",
                      Drive_SyncByCenter_Cap,
                      "EnableDetectorCenterPass_Cap",
                      P.EnableDetectorCenterPass_Cap};
  // Timing is the detector whose centre pass times the drive. For any other sync mode it is null,
  // and the messages below name the mode instead.
  const TDetector* Timing = P.Drive_SyncMode == Drive_SyncByCenter_Mag   ? &Mag
                            : P.Drive_SyncMode == Drive_SyncByCenter_Cap ? &Cap
                                                                         : nullptr;
  if (Timing != nullptr) {
    if (Timing->On) return "";
    const TDetector& Other = Timing == &Mag ? Cap : Mag;
    return "the drive is timed from the " + std::string(Timing->Kind) + " centre pass (Sync Mode " +
           Quoted(Timing->SyncMode) + "), whose detector is off: " + TickDetect(*Timing) +
           (Other.On ? " or " + ChooseSync(Other) : "");
  }
  const std::string Mode = "Sync Mode is " + Quoted(SyncModeName(P.Drive_SyncMode));
  const std::string Need = "; swings need a centre pass timing the drive: ";
  // With a non-centre mode and a detector on, the magnetic one is proposed first. With both off,
  // the keeper is told to tick the magnetic one and choose its mode.
  if (Mag.On || Cap.On) return Mode + Need + ChooseSync(Mag.On ? Mag : Cap) + ", whose detector is on";
  return Mode + " and both centre-pass detectors are off" + Need + TickDetect(Mag) + " and " + ChooseSync(Mag);
}

void TSwingRecordingCheck::ReadValues(std::vector<double>& Values) const {
  Values.clear();
  for (const TParameterDef& Row : ParameterTable())
    if (Row.FileLine != 0) Values.push_back(RealValue(FParameters, Row));
  Values.push_back(FParameters.PositionOnly ? 1 : 0);
}

void TSwingRecordingCheck::TalkStarted() {
  // This snapshot is the baseline the first Check compares against.
  ReadValues(FLast);
  Tell();
}

void TSwingRecordingCheck::Check() {
  if (!FParameters.Talk) return;
  // At every exchange: the values are read into a buffer kept from one exchange to the next.
  ReadValues(FNow);
  // NaN never equals itself, so two NaNs count as the same. Otherwise a NaN parameter would look
  // changed at every exchange and repeat the line.
  const auto Same = [](double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); };
  // Sizes are compared too, so a Check before TalkStarted, with FLast empty, counts as a change.
  if (std::equal(FNow.begin(), FNow.end(), FLast.begin(), FLast.end(), Same)) return;
  // Swapping keeps both buffers' capacity; FNow then holds the old values until the next read
  // overwrites them.
  std::swap(FLast, FNow);
  Tell();
}

void TSwingRecordingCheck::Tell() {
  const std::string Reason = NoSwingReason(FParameters);
  if (Reason.empty()) return;
  const std::string Line = Cut255(NoSwingLinePrefix + Reason);
  FForm.MemoAdd(Line);
  FLogging.AddToEventLog(Line);
}
