#include "corvane/editors/ui/rename_file_dialog.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

// Built here because no screen sends a file yet: the transfer's send command, its caller, is still to come.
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
