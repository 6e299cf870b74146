/*
 * Checks the basic controls: the memo's line cap, its counters and its cut of long lines, and the
 * change handlers of check boxes and radio buttons, which run nested, only on a real change, and
 * for radio buttons only after the group has already switched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/form_controls.h"

namespace {

TEST(Memo, KeepsTheNewestLinesOnly) {
  TMemo Memo;
  // Adding five more lines than MaxLines drops the five oldest, so the first line kept is "5".
  // AddedCount still counts every add until Clear resets it and raises ClearCount.
  for (size_t K = 0; K < TMemo::MaxLines + 5; ++K) Memo.Add(std::to_string(K));
  ASSERT_EQ(Memo.Lines().size(), TMemo::MaxLines);
  EXPECT_EQ(Memo.Lines().front(), "5");
  EXPECT_EQ(Memo.Lines().back(), std::to_string(TMemo::MaxLines + 4));
  EXPECT_EQ(Memo.AddedCount(), TMemo::MaxLines + 5);
  Memo.Clear();
  EXPECT_TRUE(Memo.Lines().empty());
  EXPECT_EQ(Memo.AddedCount(), 0u);
  EXPECT_EQ(Memo.ClearCount(), 1u);
  // A line longer than 255 characters is kept cut to its first 255.
  Memo.Add(std::string(300, 'x'));
  EXPECT_EQ(Memo.Lines(), std::vector<std::string>{std::string(255, 'x')});
}

// A handler that changes another box runs that box's handler nested, only on a real change.
TEST(CheckBoxAndRadio, HandlersRunNestedAndOnlyOnChange) {
  // The second SetChecked(true) on A is no change and calls nothing. Checking B then unchecks A
  // from inside B's handler, so "A off" follows "B on".
  TCheckBox A, B;
  std::vector<std::string> Calls;
  A.OnChange = [&] {
    Calls.push_back(A.Checked() ? "A on" : "A off");
    if (A.Checked()) B.SetChecked(false);
  };
  B.OnChange = [&] {
    Calls.push_back(B.Checked() ? "B on" : "B off");
    if (B.Checked()) A.SetChecked(false);
  };
  A.SetChecked(true);
  A.SetChecked(true);
  B.SetChecked(true);
  EXPECT_EQ(Calls, (std::vector<std::string>{"A on", "B on", "A off"}));

  TRadioGroup Group;
  TRadioButton R1, R2, R3;
  Group.Add(R1);
  Group.Add(R2);
  Group.Add(R3);
  std::vector<std::string> Seen;
  // Each handler records the state of both R1 and R2, so the trace shows the order in which the
  // group switched them.
  R1.OnChange = [&] { Seen.push_back(std::string("R1 ") + (R1.Checked() ? "1" : "0") + (R2.Checked() ? "1" : "0")); };
  R2.OnChange = [&] { Seen.push_back(std::string("R2 ") + (R1.Checked() ? "1" : "0") + (R2.Checked() ? "1" : "0")); };
  R1.SetChecked(true);
  R2.SetChecked(true);  // R1's handler sees the group already switched
  R2.SetChecked(true);
  EXPECT_EQ(Seen, (std::vector<std::string>{"R1 10", "R1 01", "R2 01"}));
  EXPECT_EQ(Group.CheckedButton(), &R2);
  // Unchecking the selected button leaves the group with no button selected.
  R2.SetChecked(false);
  EXPECT_EQ(Group.CheckedButton(), nullptr);
}

}  // namespace
