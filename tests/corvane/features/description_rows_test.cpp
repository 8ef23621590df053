/*
 * Puts description rows on small test screens and checks how their text and their feature codes
 * follow the program's one setting for code mode. A row's option button changes that setting, and
 * the other rows change with it. Text travels through the data exchange functions when the screen
 * opens and when it is confirmed, while codes are fetched separately from the row while its window
 * exists.
 */
#include "corvane/features/ui/description_rows.h"

#include "corvane/controls/row_screen.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

class DescriptionRows : public RowTest {
 protected:
  // The setting is shared by the whole program, so each test starts from plain descriptions; a
  // test that needs code mode turns it on before its row is made.
  DescriptionRows() { GetSettings().m_features.useKdlInsteadOfDesc = false; }
};

TEST_F(DescriptionRows, SwitchingOneRowToCodesSwitchesTheOthersAndTheProgram) {
  CCompoundSmartDescCtrl first;
  CCompoundSmartDescCtrl_Long second("7");
  QString firstText = "Fence";
  QString secondText;
  RowScreen screen({"", ""}, [&](CDataExchange& dx) {
    DDX_SmartDescription(dx, kRow, first, firstText);
    DDX_SmartDescription(dx, kSecondRow, second, secondText);
  });
  // The list starts with an old entry so that the check below proves that taking codes from a row
  // in description mode empties it.
  KdlFeatureCodeInfoList codes{{.userCode = "old"}};
  surveyor.Run(screen, [&] {
    EXPECT_EQ(surveyor.Text(kRow), "Fence");
    EXPECT_FALSE(first.IsFeatureCodeMode());
    TakeKdlAttributesFromControl(codes, &first);
    EXPECT_TRUE(codes.empty());

    StepOption(kRow);
    EXPECT_TRUE(first.IsFeatureCodeMode());
    EXPECT_TRUE(second.IsFeatureCodeMode());
    EXPECT_TRUE(GetSettings().m_features.useKdlInsteadOfDesc);
    surveyor.Type(kSecondRow, "  bldg st ");
    surveyor.Ok();
  });
  EXPECT_EQ(secondText, "bldg st");
  EXPECT_EQ(second.GetPointName(), "7");
}

TEST_F(DescriptionRows, TheCodesOfARowAreTakenOnlyInCodeMode) {
  GetSettings().m_features.useKdlInsteadOfDesc = true;
  CCompoundSmartDescCtrl row;
  row.m_bPersist = false;
  QString text = "epmt st";
  RowScreen screen({""}, [&](CDataExchange& dx) { DDX_SmartDescription(dx, kRow, row, text); });
  KdlFeatureCodeInfoList codes;
  TakeKdlAttributesFromControl(codes, &row);  // no window yet: nothing to take
  EXPECT_TRUE(codes.empty());
  surveyor.Run(screen, [&] {
    EXPECT_TRUE(row.IsFeatureCodeMode());
    TakeKdlAttributesFromControl(codes, &row);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(CurrentFeatureCodeText(), "epmt st");

    // With a parsed code in the row, the code itself is handed over and the current text stays
    // empty. Before this, with no parsed code, the row's raw text "epmt st" was left there
    // instead.
    row.m_featureCodeInfos = {{.definedName = "EPMT", .userCode = "epmt", .lineworkCommand = "st"}};
    CurrentFeatureCodeText().clear();
    TakeKdlAttributesFromControl(codes, &row);
    ASSERT_EQ(codes.size(), 1U);
    EXPECT_EQ(codes.front().lineworkCommand, "st");
    EXPECT_TRUE(CurrentFeatureCodeText().isEmpty());

    StepOption(kRow);
    EXPECT_FALSE(GetSettings().m_features.useKdlInsteadOfDesc);
    // Stale text and a stale code are both present when the row is back in description mode, and
    // taking the codes must clear them both.
    CurrentFeatureCodeText() = "epmt";
    TakeKdlAttributesFromControl(codes, &row);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(row.m_featureCodeInfos.empty());
    EXPECT_TRUE(CurrentFeatureCodeText().isEmpty());
    surveyor.Cancel();
  });
}

TEST(DescriptionRow, OpensTheDescriptionListAndKeepsItsText) {
  JobBuilder job;
  test::Surveyor surveyor;
  constexpr ControlId kDescriptionList{33178};
  constexpr DialogId kDescriptionListLayout{20839};
  CCompoundDescriptionControl row;
  row.m_bPersist = false;
  QString description;
  RowScreen screen({"Description"}, [&](CDataExchange& dx) { DDX_CompoundText(dx, kRow, row, description); });
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "Post");
    surveyor.Expect(kDescriptionListLayout, [&] { surveyor.Cancel(); });
    surveyor.ExpectMenu(kDescriptionList);
    surveyor.Click({kRow, kRowMenuButton});
    EXPECT_FALSE(surveyor.IsOpen(kDescriptionListLayout));
    surveyor.Ok();
  });
  EXPECT_EQ(description, "Post");
}

}  // namespace
}  // namespace corvane
