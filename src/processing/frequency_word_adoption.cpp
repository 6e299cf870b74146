/*
 * Takes the controller's running DDS frequency word into the console once, at the first handled
 * report, and only when the console's own word is still 0.
 */
#include "processing/frequency_word_adoption.h"

#include <string>

#include "logging/text_format.h"
#include "processing/parameter_format.h"

void TFrequencyWordAdoption::ReportHandled() {
  if (FFirstSeen) return;
  FFirstSeen = true;
  const uint32_t InUse = FImage.DDS_FrequencyWord_Changed;
  // A word the console already has, or a report carrying 0, is left alone; either way FFirstSeen
  // is set, so no later report is looked at.
  if (P.DDS_FrequencyWord != 0 || InUse == 0) return;

  P.DDS_FrequencyWord = InUse;
  F.TbxDDS_FrequencyWord.Text = FormatInteger("%10d", P.DDS_FrequencyWord);
  FDrive.RecalculateFrequencies();
  // RecalculateFrequencies has just raised SendFrequencyWord for the non-zero word; it is lowered
  // again because the controller already runs at that word.
  P.SendFrequencyWord = false;
  const std::string Line = Fmt("DDS_FrequencyWord taken from controller: %u", static_cast<unsigned>(InUse));
  F.MemoAdd(Line);
  FLogging.AddToEventLog(Line);
}
