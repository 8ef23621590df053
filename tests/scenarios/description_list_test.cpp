#include <QAbstractItemView>
#include <QStringList>
#include <QTest>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/settings/settings.h"
#include "platform/ui/controls.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kDescription{456};

/// The entries of the completion list that the typing opened, or nothing while it is closed.
QStringList ShownCompletions(const test::RunningProgram& program) {
  QStringList entries;
  for (const auto* list : program.Front().Widget().window()->findChildren<QAbstractItemView*>("completions")) {
    if (!list->isVisible()) continue;
    for (int row = 0; row < list->model()->rowCount(); ++row) entries += list->model()->index(row, 0).data().toString();
  }
  return entries;
}

/// Taps the screen over the middle of the row's edit, so that whatever lies over it there takes the tap, as under a
/// finger.
void TapWhereShown(const test::RunningProgram& program, ControlId row) {
  platform::Window* window = program.Find(row);
  ASSERT_TRUE(window);
  QWidget* shown = &window->Widget();
  for (platform::Window* part : window->Descendants())
    if (dynamic_cast<platform::EditControl*>(part) && part->IsWindowVisible()) shown = &part->Widget();
  QWidget* top = shown->window();
  const QPoint spot = shown->mapTo(top, shown->rect().center());
  QWidget* hit = top->childAt(spot);
  if (!hit) hit = top;
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(top, spot));
  test::Surveyor::Settle();
}

/// A sideshot's description is typed where the job's descriptions complete it, and the target height after it.
class DescriptionList : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Descriptions");
    GetSettings().m_descriptions.autoShowList = true;
    for (const char* text : {"Fence", "Fence post", "Gate"})
      GetJobDocument()->GetDescriptionDatabase().AddDescription(text);
    SetUpOnAzimuth(program, "1", "1.500", "0");
  }

  test::RunningProgram program;
};

TEST_F(DescriptionList, TheListFollowsTheTypingAndLeavesTheNextFieldToItsTap) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kDescription, "fe");
    EXPECT_THAT(ShownCompletions(program), testing::ElementsAre("Fence", "Fence post"));
    program.Picture("description-list");
    program.TypeText("nce p");
    EXPECT_THAT(ShownCompletions(program), testing::ElementsAre("Fence post"));
    program.TypeText("x");
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
    // Taken back, the text is completed again.
    program.Press(Qt::Key_Backspace);
    EXPECT_THAT(ShownCompletions(program), testing::ElementsAre("Fence post"));
    program.Press(Qt::Key_Return);
    EXPECT_EQ(program.Text(kDescription), "Fence post");

    // A text that is an entry in full has nothing left to complete, and the tap on the field below reaches it.
    program.Type(kDescription, "Gate");
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
    TapWhereShown(program, kTarget);
    program.TypeText("1.800");
    EXPECT_EQ(program.Text(kDescription), "Gate");
    EXPECT_EQ(program.Text(kTarget).section(' ', 0, 0), "1.800");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
}

TEST_F(DescriptionList, AHalfTypedWordPushesTheRowsDownAndTheTapBelowReachesItsField) {
  const auto topOf = [&](ControlId id) {
    return program.Find(id)->Widget().mapTo(program.Front().Widget().window(), QPoint()).y();
  };
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    program.Resize(size);
    program.Expect(kRoutineScreen, [&] {
      program.Type(kPoint, "10");
      const int targetTop = topOf(kTarget);
      program.Type(kDescription, "fe");
      ASSERT_THAT(ShownCompletions(program), testing::ElementsAre("Fence", "Fence post"));
      EXPECT_GT(topOf(kTarget), targetTop) << "the list opens as a row of its own, above the target height";
      program.Picture(QString("description-list-half-typed-%1").arg(size.width()));
      TapWhereShown(program, kTarget);
      EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
      program.TypeText("1.800");
      EXPECT_EQ(program.Text(kDescription), "fe");
      EXPECT_EQ(program.Text(kTarget).section(' ', 0, 0), "1.800");
      program.Cancel();
    });
    program.RunCommand(kSideshot);
  }
}

}  // namespace
}  // namespace corvane
