/*
 * Checks the layout tables and model objects of the two smaller windows: one with six large
 * read-only reading fields and their letter labels, and one with six blank read-only correction
 * fields and their row and column labels. Each test reads static layout rows by name with FindRow
 * and, where needed, resolves the same names to the live controls of a constructed form with
 * FindControl, so a row and its model object are checked together. The show and close tests fix
 * the visibility rules: both windows start hidden, and closing hides them. The large-reading
 * window runs its OnClose handler while it is still visible.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/form_corrections.h"
#include "model/form_large_adc.h"

namespace {

// Expected position, hint and tab order of one field row. The corrections rows carry TabOrder -1
// alongside TabStop false.
struct TFieldCase {
  const char* Name;
  int Left;
  int Top;
  const char* Hint;
  int TabOrder;
};

// Besides each row's own position, hint and tab order, all six fields share a size of 250 by 100,
// a bold font of size 100, no cursor, the starting text "1023" and the read-only flag.
TEST(FormLargeADC, WindowAndSixLargeReadings) {
  const TWindowLayout& W = FrmLargeADCWindow();
  EXPECT_STREQ(W.Name, "FrmLargeADC");
  EXPECT_STREQ(W.Caption, "Large ADC Values");
  EXPECT_EQ(W.Bounds.Left, 21);
  EXPECT_EQ(W.Bounds.Top, 87);
  EXPECT_EQ(W.Bounds.Width, 777);
  EXPECT_EQ(W.Bounds.Height, 340);
  EXPECT_EQ(W.Color, 0xA6CAF0u);

  const TFieldCase Cases[] = {
      {"TbxNorth", 144, 8, "", 5},
      {"TbxWest", 8, 118, "ADC value of West Sensor", 0},
      {"TbxEast", 272, 118, "ADC value of East Sensor", 1},
      {"TbxSouth", 144, 230, "ADC value of South Sensor", 2},
      {"TbxCenter_Mag", 520, 0, "", 4},
      {"TbxCenter_Cap", 520, 230, "", 3},
  };
  TFormLargeADC Form;
  for (const TFieldCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // FindRow gives null for an unknown name; the ASSERT ends this case before the row is
    // dereferenced.
    const auto* Row = FindRow(FrmLargeADCLayout(), C.Name);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->Bounds.Left, C.Left);
    EXPECT_EQ(Row->Bounds.Top, C.Top);
    EXPECT_EQ(Row->Bounds.Width, 250);
    EXPECT_EQ(Row->Bounds.Height, 100);
    EXPECT_STREQ(Row->Hint, C.Hint);
    EXPECT_EQ(Row->TabOrder, C.TabOrder);
    EXPECT_EQ(Row->Font.Size, 100);
    EXPECT_TRUE(Row->Font.Bold);
    EXPECT_FALSE(Row->ShowCursor);
    // Looks up the live field in Form that the row names; a missing name, or a control that is not
    // a TTextField, gives null.
    const TTextField* Field = FindControl<TTextField>(Form, FrmLargeADCLayout(), C.Name);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->Text, "1023");
    EXPECT_TRUE(Field->ReadOnly);
  }
}

// The labels are checked only for caption, position and a bold font of size 40.
TEST(FormLargeADC, LetterLabels) {
  struct TLabelCase {
    const char* Name;
    const char* Caption;
    int Left;
    int Top;
  };
  const TLabelCase Cases[] = {{"Label3", "N", 104, 37},          {"Label5", "W", 48, 62},
                              {"Label6", "E", 448, 62},          {"Label4", "S", 112, 254},
                              {"Label2", "Center_Mag", 536, 96}, {"Label1", "Center_Cap", 536, 176}};
  for (const TLabelCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto* Row = FindRow(FrmLargeADCLayout(), C.Name);
    ASSERT_NE(Row, nullptr);
    EXPECT_STREQ(Row->Caption, C.Caption);
    EXPECT_EQ(Row->Bounds.Left, C.Left);
    EXPECT_EQ(Row->Bounds.Top, C.Top);
    EXPECT_EQ(Row->Font.Size, 40);
    EXPECT_TRUE(Row->Font.Bold);
  }
}

// The handler records Visible at the moment it runs, so the test shows that Close calls OnClose
// once, and hides the form only after the handler returns.
TEST(FormLargeADC, HiddenAtStartAndClosingRunsItsHandlerThenHides) {
  TFormLargeADC Form;
  EXPECT_FALSE(Form.Visible());
  bool VisibleInHandler = false;
  int Closes = 0;
  Form.OnClose = [&] {
    ++Closes;
    VisibleInHandler = Form.Visible();
  };
  Form.Show();
  EXPECT_TRUE(Form.Visible());
  Form.Close();
  EXPECT_EQ(Closes, 1);
  EXPECT_TRUE(VisibleInHandler);
  EXPECT_FALSE(Form.Visible());
}

// Here the caption is the string "FrmCorrections" itself, and the fields start as a single space
// rather than as a reading.
TEST(FormCorrections, WindowAndSixBlankFactors) {
  const TWindowLayout& W = FrmCorrectionsWindow();
  EXPECT_STREQ(W.Caption, "FrmCorrections");
  EXPECT_EQ(W.Bounds.Left, 1654);
  EXPECT_EQ(W.Bounds.Top, 363);
  EXPECT_EQ(W.Bounds.Width, 193);
  EXPECT_EQ(W.Bounds.Height, 120);

  const TFieldCase Cases[] = {
      {"TbxCorrectOffset_NS", 8, 24, "Corrections for PMS", -1},
      {"TbxCorrectOffset_EW", 136, 24, "Corrections for PMS", -1},
      {"TbxCorrectQuadratic_NS", 8, 59, "Corrections for PMS", -1},
      {"TbxCorrectQuadratic_EW", 136, 59, "Corrections for PMS", -1},
      {"TbxCorrectRotation_NS", 8, 91, "Corrections for PMS", -1},
      {"TbxCorrectRotation_EW", 136, 91, "Corrections for PMS", -1},
  };
  TFormCorrections Form;
  EXPECT_FALSE(Form.Visible());
  for (const TFieldCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto* Row = FindRow(FrmCorrectionsLayout(), C.Name);
    ASSERT_NE(Row, nullptr);
    EXPECT_EQ(Row->Bounds.Left, C.Left);
    EXPECT_EQ(Row->Bounds.Top, C.Top);
    EXPECT_EQ(Row->Bounds.Width, 46);
    EXPECT_EQ(Row->Bounds.Height, 24);
    EXPECT_STREQ(Row->Hint, C.Hint);
    EXPECT_FALSE(Row->TabStop);
    EXPECT_STREQ(Row->Font.Family, "Liberation Sans");
    EXPECT_EQ(Row->Font.Size, 11);
    const TTextField* Field = FindControl<TTextField>(Form, FrmCorrectionsLayout(), C.Name);
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ(Field->Text, " ");
    EXPECT_TRUE(Field->ReadOnly);
  }
  // Closing only hides it: nothing else happens.
  Form.Show();
  Form.Close();
  EXPECT_FALSE(Form.Visible());
}

// Only the two column heads, N-S and E-W, are bold; the three row labels are not.
TEST(FormCorrections, RowAndColumnLabels) {
  struct TLabelCase {
    const char* Name;
    const char* Caption;
    int Left;
    int Top;
    bool Bold;
  };
  const TLabelCase Cases[] = {{"Label1", "Offset", 72, 27, false},
                              {"Label2", "Square", 72, 59, false},
                              {"Label3", "Rotation", 72, 91, false},
                              {"Label4", "N-S", 16, 2, true},
                              {"Label5", "E-W", 144, 0, true}};
  for (const TLabelCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto* Row = FindRow(FrmCorrectionsLayout(), C.Name);
    ASSERT_NE(Row, nullptr);
    EXPECT_STREQ(Row->Caption, C.Caption);
    EXPECT_EQ(Row->Bounds.Left, C.Left);
    EXPECT_EQ(Row->Bounds.Top, C.Top);
    EXPECT_EQ(Row->Font.Bold, C.Bold);
  }
}

}  // namespace
