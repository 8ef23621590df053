#include "corvane/editors/ui/rename_file_dialog.h"
#include "corvane/editors/ui/store_point_no_shot_dialog.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

TEST(StorePointNoShot, GivesWhatWasTypedAndAnEmptyElevationIsUnset) {
  JobBuilder job;
  test::Surveyor surveyor;
  CStorePointNoShotDlg dialog("7", "Kerb", 101.5);
  EXPECT_EQ(surveyor.Run(dialog,
                         [&] {
                           surveyor.Picture("store_point_no_shot");
                           EXPECT_EQ(surveyor.Text(ControlId{336}), "Kerb");
                           surveyor.Type(ControlId{559}, "7A");
                           surveyor.Type(ControlId{385}, "");
                           surveyor.Ok();
                         }),
            DialogResult::Ok);
  EXPECT_EQ(dialog.m_pointName, "7A");
  EXPECT_FALSE(IsSet(dialog.m_elevation));
}

TEST(RenameFileToSend, TakesTheNameAsTypedAndCancelKeepsTheOld) {
  test::Surveyor surveyor;
  for (const bool ok : {true, false}) {
    CRenameFiletoSend dialog;
    dialog.m_message = "A long name";
    dialog.m_fileName = "North road survey.job";
    surveyor.Run(dialog, [&] {
      EXPECT_TRUE(surveyor.HasFocus(ControlId{305}));
      surveyor.Type(ControlId{305}, "NORTH");
      ok ? surveyor.Ok() : surveyor.Cancel();
    });
    EXPECT_EQ(dialog.m_fileName, ok ? "NORTH" : "North road survey.job");
  }
}

}  // namespace
}  // namespace corvane
