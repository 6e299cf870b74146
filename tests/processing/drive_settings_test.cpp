/*
 * Exercises TDriveSettings over a parameter set and the main form it writes to.
 * RecalculateFrequencies turns the frequency word, crystal and two dividers into output
 * frequencies and field texts. RecalculateAmplitudeSettings sets the amplitude target in ticks for
 * the control mode and notes kept targets in the memo, while ExpectPeriod and FollowPeriod rescale
 * the rim target to the pendulum's period. The up-down handlers step a value from its field's
 * text, clamp it and recalculate, so tests check both parameters and shown texts.
 */
#include "processing/drive_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Drive stays bound to P and F for the fixture's life, so tests needing a clean memo or refusal
// state build their own set, form and settings.
class DriveSettingsTest : public ::testing::Test {
 protected:
  TParameterSet P;
  TFormMain F;
  TDriveSettings Drive{P, F};
};

// One frequency chain per row: the four inputs and the texts expected in the output, T5 output,
// control frequency and period fields.
struct TChainCase {
  const char* What;
  uint32_t Word;
  uint32_t Xtal;
  uint16_t T5;
  uint16_t Final;
  const char* Out;
  const char* T5Out;
  const char* Frequency;
  const char* Period;
};

// Expected texts worked out with exact decimal arithmetic.
TEST_F(DriveSettingsTest, FrequencyChainShownInItsFields) {
  // Worked through the defaults: 4992905 × 25000000 / 2^28 = 465000.5139 Hz from the DDS, / 46500
  // = 10.0000110525, / 20 = 0.5000005526 Hz, inverted to a 1.9999977895 s period; a zero divider
  // shows inf, 0/0 shows nan.
  const TChainCase Cases[] = {
      {"defaults", 4992905, 25000000, 46500, 20, "465000.5139", "10.0000110525", "0.5000005526", "1.9999977895"},
      {"word 0, as after a start from the file", 0, 25000000, 46500, 20, "     0.0000", "0.0000000000", "0.0000000000",
       "         inf"},
      {"divider T5 0", 4992905, 25000000, 0, 20, "465000.5139", "         inf", "         inf", "0.0000000000"},
      {"final divider 0", 4992905, 25000000, 46500, 0, "465000.5139", "10.0000110525", "         inf", "0.0000000000"},
      {"word and divider 0", 0, 25000000, 0, 20, "     0.0000", "         nan", "         nan", "         nan"},
      // The product needs all 64 bits: formed in a double it would lose the last 0.0000000037 Hz.
      {"largest word and crystal", 2147483647, 2147483647, 1, 1, "17179869168.0000", "17179869168.0000000037",
       "17179869168.0000000037", "0.0000000001"},
  };
  for (const TChainCase& C : Cases) {
    SCOPED_TRACE(C.What);
    P.DDS_FrequencyWord = C.Word;
    P.DDS_XtalFrequency = C.Xtal;
    P.Divider_T5 = C.T5;
    P.Divider_Final = C.Final;
    P.SendFrequencyWord = false;
    // SendFrequencyWord was cleared just before, so the check below sees only what this
    // recalculation sets.
    Drive.RecalculateFrequencies();
    EXPECT_EQ(F.TbxDDS_FrequencyOut.Text, C.Out);
    EXPECT_EQ(F.TbxDivider_T5_Out.Text, C.T5Out);
    EXPECT_EQ(F.TbxControlFrequency.Text, C.Frequency);
    EXPECT_EQ(F.TbxControlPeriod.Text, C.Period);
    EXPECT_EQ(P.SendFrequencyWord, C.Word != 0);  // never a take-over of word 0
  }
}

// The stored values, not only their texts, must carry the chain well beyond the ten decimals
// shown.
TEST_F(DriveSettingsTest, FrequencyChainValues) {
  P.DDS_FrequencyWord = 4992905;
  P.DDS_XtalFrequency = 25000000;
  P.Divider_T5 = 46500;
  P.Divider_Final = 20;
  Drive.RecalculateFrequencies();
  EXPECT_NEAR(static_cast<double>(P.DDS_FrequencyOut), 465000.51394104957580566, 1e-9);
  EXPECT_NEAR(static_cast<double>(P.Divider_T5_Out), 10.000011052495689802, 1e-14);
  EXPECT_NEAR(static_cast<double>(P.ControlFrequency), 0.50000055262478449011, 1e-15);
  EXPECT_NEAR(static_cast<double>(P.ControlPeriod), 1.9999977895033051901, 1e-14);
}

struct TTargetCase {
  const char* What;
  TAmplitudeControlMode Mode;
  uint16_t SetPoint;
  uint16_t Coil;
  double Radius;
  uint16_t Target;      // expected SetPoint_Amplitude_Ticks (the previous one is 1234)
  const char* RimText;  // expected field texts
  const char* CenterText;
  const char* Memo;  // "" for none
};

// With these expected values, rim ticks fit a 40000-tick period times asin(coil / set-point) / 2π:
// 10000, a quarter period, with the coil at the set-point, 3333 at half, about 4523 for 150 of
// 230.
TEST_F(DriveSettingsTest, AmplitudeTargetByMode) {
  const TTargetCase Cases[] = {
      {"rim, defaults", AmplitudeControlByRim_Mag, 230, 150, 35.0, 4523, " 4523", "999", ""},
      {"rim, set-point at the coil", AmplitudeControlByRim_Mag, 150, 150, 35.0, 10000, "10000", "999", ""},
      {"rim, coil at half the set-point", AmplitudeControlByRim_Mag, 200, 100, 35.0, 3333, " 3333", "999", ""},
      {"rim, coil at the centre", AmplitudeControlByRim_Mag, 200, 0, 35.0, 0, "    0", "999", ""},
      {"rim, coil beyond the set-point", AmplitudeControlByRim_Mag, 100, 150, 35.0, 1234, "----", "999",
       "Rim Target kept: RimCoilRadius_mm above SetPoint_Amplitude_mm"},
      {"rim, set-point 0", AmplitudeControlByRim_Mag, 0, 0, 35.0, 1234, "----", "999",
       "Rim Target kept: SetPoint_Amplitude_mm is 0"},
      {"centre, 35.5 rounds up to even", AmplitudeControlByCenter_Cap, 230, 150, 35.5, 36, "----", "   36", ""},
      {"centre, 34.5 rounds down to even", AmplitudeControlByCenter_Cap, 230, 150, 34.5, 34, "----", "   34", ""},
      {"centre, 36.5 rounds down to even", AmplitudeControlByCenter_Cap, 230, 150, 36.5, 36, "----", "   36", ""},
      {"centre, largest", AmplitudeControlByCenter_Cap, 230, 150, 65535.4, 65535, "----", "65535", ""},
      {"centre, above 16 bits", AmplitudeControlByCenter_Cap, 230, 150, 65535.5, 1234, "----", "999",
       "Center Target kept: CenterElectrodeRadius_mm outside 0..65535"},
      {"centre, negative", AmplitudeControlByCenter_Cap, 230, 150, -0.6, 1234, "----", "999",
       "Center Target kept: CenterElectrodeRadius_mm outside 0..65535"},
      {"centre, not a number", AmplitudeControlByCenter_Cap, 230, 150, std::numeric_limits<double>::quiet_NaN(), 1234,
       "----", "999", "Center Target kept: CenterElectrodeRadius_mm outside 0..65535"},
      {"none keeps the last target", AmplitudeControlByNone, 230, 150, 35.0, 1234, "----", "999", ""},
      {"to be defined keeps the last target", AmplitudeControlByTBD, 230, 150, 35.0, 1234, "----", "999", ""},
  };
  for (const TTargetCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts from a fresh set and form, so no memo line or remembered refusal carries
    // over from the previous case.
    TParameterSet Fresh;
    P = Fresh;
    TFormMain Form;
    TDriveSettings Settings(P, Form);
    P.AmplitudeControlMode = C.Mode;
    P.SetPoint_Amplitude_mm = C.SetPoint;
    P.RimCoilRadius_mm = C.Coil;
    P.CenterElectrodeRadius_mm = C.Radius;
    // 1234 marks the previous target, so a refusal shows as this value left unchanged.
    P.SetPoint_Amplitude_Ticks = 1234;
    Settings.RecalculateAmplitudeSettings();
    EXPECT_EQ(P.SetPoint_Amplitude_Ticks, C.Target);
    EXPECT_EQ(Form.TbxTargetAmplitudeRim_Mag_ticks.Text, C.RimText);
    EXPECT_EQ(Form.TbxTargetAmplitudeCenterWidth_Cap_ticks.Text, C.CenterText);
    // The memo holds one empty line before any note, and a case adds at most one more.
    std::vector<std::string> Memo{""};
    if (C.Memo[0]) Memo.push_back(C.Memo);
    EXPECT_EQ(Form.Memo.Lines(), Memo);
  }
}

// "Change Parms" recalculates the target several times; a refusal is told once until its reason
// changes or a target could be computed again.
TEST_F(DriveSettingsTest, AKeptTargetIsToldOnceWhileItsReasonStands) {
  // Three refusals for one reason give one line, two for the next reason one more; the computed
  // target at 230 clears the remembered reason, so the later refusal at 0 is told again.
  TFormMain Form;
  TDriveSettings Settings(P, Form);
  P.AmplitudeControlMode = AmplitudeControlByRim_Mag;
  P.SetPoint_Amplitude_mm = 100;
  P.RimCoilRadius_mm = 150;
  for (int K = 0; K < 3; ++K) Settings.RecalculateAmplitudeSettings();
  P.SetPoint_Amplitude_mm = 0;
  Settings.RecalculateAmplitudeSettings();
  Settings.RecalculateAmplitudeSettings();
  P.SetPoint_Amplitude_mm = 230;
  Settings.RecalculateAmplitudeSettings();
  P.SetPoint_Amplitude_mm = 0;
  Settings.RecalculateAmplitudeSettings();
  EXPECT_EQ(Form.Memo.Lines(),
            (std::vector<std::string>{"", "Rim Target kept: RimCoilRadius_mm above SetPoint_Amplitude_mm",
                                      "Rim Target kept: SetPoint_Amplitude_mm is 0",
                                      "Rim Target kept: SetPoint_Amplitude_mm is 0"}));
}

// The rim target takes the period expected until two swings in a row measure another one, and
// then that one; a tick's jitter or a single odd swing leaves it.
TEST_F(DriveSettingsTest, RimTargetFollowsTheMeasuredPeriod) {
  P.AmplitudeControlMode = AmplitudeControlByRim_Mag;
  P.SetPoint_Amplitude_mm = 230;
  P.RimCoilRadius_mm = 150;
  // 16 s at 200 us is 80000 ticks, twice the 40000 the defaults imply, so the target doubles to
  // 9046.
  Drive.ExpectPeriod(16, 200);  // 80000 ticks
  Drive.RecalculateAmplitudeSettings();
  EXPECT_EQ(P.SetPoint_Amplitude_Ticks, 9046);
  const struct {
    const char* What;
    uint32_t Measured;
    uint16_t Target;
  } Swings[] = {
      {"the expected period, measured", 80010, 9046},
      {"within a tick's jitter", 80060, 9046},
      {"one odd swing, across a missed pass", 120000, 9046},
      {"back", 80040, 9046},
      {"a longer period, once", 80400, 9046},
      {"and again: followed", 80410, 9092},
      {"no period", 0, 9092},
      {"the shorter one once after none", 80000, 9092},
      {"and again", 80000, 9046},
  };
  // A new period is taken only when two consecutive swings agree on it; a zero measurement breaks
  // the pair, so 80000 right after it counts as only the first of two.
  for (const auto& S : Swings) {
    Drive.FollowPeriod(S.Measured);
    EXPECT_EQ(P.SetPoint_Amplitude_Ticks, S.Target) << S.What;
  }
  // The field shows the last target taken, and the memo notes each followed period with its ticks.
  EXPECT_EQ(F.TbxTargetAmplitudeRim_Mag_ticks.Text, " 9046");
  EXPECT_EQ(F.Memo.Lines(), (std::vector<std::string>{"", "Rim Target 9092 ticks for the period measured, 80410 ticks",
                                                      "Rim Target 9046 ticks for the period measured, 80000 ticks"}));
}

// One up-down click: the field's text before it, the button, and the value and text expected
// after.
struct TStepCase {
  const char* What;
  const char* FieldText;
  TUDBtnType Button;
  int64_t Value;
  const char* Shown;
};

TEST_F(DriveSettingsTest, FrequencyWordStepsFromTheFieldAndStopsAtTheEnds) {
  // The word moves by 70 per click and clamps to 0..2147483647; the field is read with its leading
  // spaces and rewritten right-aligned in 12 characters, so 30 down gives 0.
  const TStepCase Cases[] = {
      {"up", "   4992905", TUDBtnType::btNext, 4992975, "     4992975"},
      {"down", "     4992905", TUDBtnType::btPrev, 4992835, "     4992835"},
      {"up to the top", "2147483600", TUDBtnType::btNext, 2147483647, "  2147483647"},
      {"up at the top", "2147483647", TUDBtnType::btNext, 2147483647, "  2147483647"},
      {"down to the bottom", "30", TUDBtnType::btPrev, 0, "           0"},
      {"down at the bottom", "0", TUDBtnType::btPrev, 0, "           0"},
  };
  for (const TStepCase& C : Cases) {
    SCOPED_TRACE(C.What);
    P.DDS_XtalFrequency = 25000000;
    P.Divider_T5 = 46500;
    P.Divider_Final = 20;
    P.DDS_FrequencyWord = 1;  // the field, not the variable, is the base of a step
    P.SendFrequencyWord = false;
    F.TbxDDS_FrequencyWord.Text = C.FieldText;
    Drive.UdFrequencyWordClick(C.Button);
    EXPECT_EQ(P.DDS_FrequencyWord, C.Value);
    EXPECT_EQ(F.TbxDDS_FrequencyWord.Text, C.Shown);
    // As in the chain test, a step landing on 0 leaves SendFrequencyWord false.
    EXPECT_EQ(P.SendFrequencyWord, C.Value != 0);
  }
  F.TbxDDS_FrequencyWord.Text = "   4992905";
  Drive.UdFrequencyWordClick(TUDBtnType::btNext);
  // 4992975 × 25000000 / 2^28 = 465007.0332, so the click also recalculates the chain.
  EXPECT_EQ(F.TbxDDS_FrequencyOut.Text, "465007.0332");
}

TEST_F(DriveSettingsTest, DividerT5StepsFromTheFieldAndStopsAtTheEnds) {
  // T5 moves by 1, clamps to 0..65535 and is shown in 5 characters; unlike the word, every step
  // sets SendFrequencyWord, even one that stays at an end.
  const TStepCase Cases[] = {
      {"down", "46500", TUDBtnType::btPrev, 46499, "46499"},
      {"up", "    9", TUDBtnType::btNext, 10, "   10"},
      {"up at the top", "65535", TUDBtnType::btNext, 65535, "65535"},
      {"down at the bottom", "    0", TUDBtnType::btPrev, 0, "    0"},
  };
  for (const TStepCase& C : Cases) {
    SCOPED_TRACE(C.What);
    P.DDS_FrequencyWord = 4992905;
    P.DDS_XtalFrequency = 25000000;
    P.Divider_Final = 20;
    P.Divider_T5 = 7;
    P.SendFrequencyWord = false;
    F.TbxDivider_T5.Text = C.FieldText;
    Drive.UdDivider_T5Click(C.Button);
    EXPECT_EQ(P.Divider_T5, C.Value);
    EXPECT_EQ(F.TbxDivider_T5.Text, C.Shown);
    EXPECT_TRUE(P.SendFrequencyWord);
  }
  // One divider step down from the default raises the control frequency.
  F.TbxDivider_T5.Text = "46500";
  Drive.UdDivider_T5Click(TUDBtnType::btPrev);
  // 465000.5139 / 46499 / 20 = 0.5000113056 Hz.
  EXPECT_EQ(F.TbxControlFrequency.Text, "0.5000113056");
}

}  // namespace
