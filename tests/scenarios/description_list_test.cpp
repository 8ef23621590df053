#include <tuple>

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

/// The completion list that the screen shows, or null while it is closed.
const QAbstractItemView* ShownList(const test::RunningProgram& program) {
  for (const auto* list : program.Front().Widget().window()->findChildren<QAbstractItemView*>("completions"))
    if (list->isVisible()) return list;
  return nullptr;
}

QStringList ShownCompletions(const test::RunningProgram& program) {
  QStringList entries;
  if (const QAbstractItemView* list = ShownList(program)) {
    for (int row = 0; row < list->model()->rowCount(); ++row) entries += list->model()->index(row, 0).data().toString();
  }
  return entries;
}

/// The entry to which the list was moved, and whether it is selected.
std::pair<QString, bool> Current(const test::RunningProgram& program) {
  const QAbstractItemView* list = ShownList(program);
  if (!list) return {};
  return {list->currentIndex().data().toString(), list->selectionModel()->isSelected(list->currentIndex())};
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

TEST_F(DescriptionList, TypingMovesTheListOfTheJobsDescriptionsAndEnterTakesTheEntrySelected) {
  const std::pair selected = {QString("Fence post"), true};
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kDescription, "fe");
    EXPECT_THAT(ShownCompletions(program), testing::ElementsAre("Fence", "Fence post", "Gate", "Start"));
    EXPECT_EQ(Current(program), std::pair(QString("Fence"), true));
    program.Picture("description-list");
    program.TypeText("nce p");
    EXPECT_EQ(Current(program), selected);
    // Gate is the first entry after the text, and does not begin with it.
    program.TypeText("x");
    EXPECT_EQ(Current(program), std::pair(QString("Gate"), false));
    program.Press(Qt::Key_Backspace);
    EXPECT_EQ(Current(program), selected);
    program.Press(Qt::Key_Return);
    EXPECT_EQ(program.Text(kDescription), "Fence post");
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());

    // Typing on leaves the list closed; Down opens it again, and an entry is added after a "+".
    program.TypeText("+");
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
    program.Press(Qt::Key_Down);
    EXPECT_EQ(Current(program), std::pair(QString("Gate"), false));
    program.Press(Qt::Key_Down);
    program.Press(Qt::Key_Return);
    EXPECT_EQ(program.Text(kDescription), "Fence post Gate");

    // Escape closes the list for the rest of the typing, until the field is entered again.
    program.Type(kTarget, "1.800");
    program.Type(kDescription, "s");
    ASSERT_EQ(Current(program), std::pair(QString("Start"), true));
    program.Press(Qt::Key_Escape);
    program.TypeText("t");
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
    EXPECT_EQ(program.Text(kDescription), "st");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
}

TEST_F(DescriptionList, ADoubleTapTakesAnEntryAndTheTapOnTheNextFieldReachesIt) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kDescription, "+");
    const QAbstractItemView* list = ShownList(program);
    ASSERT_TRUE(list);
    const QPoint gate = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, gate);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, gate);
    test::Surveyor::Settle();
    EXPECT_EQ(program.Text(kDescription), "Gate") << "a lone + is replaced";
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());

    program.Type(kTarget, "1.500");
    program.Type(kDescription, "Ga");
    EXPECT_THAT(ShownCompletions(program), testing::Not(testing::IsEmpty()));
    TapWhereShown(program, kTarget);
    program.TypeText("1.800");
    EXPECT_EQ(program.Text(kDescription), "Ga");
    EXPECT_EQ(program.Text(kTarget).section(' ', 0, 0), "1.800");
    program.Cancel();
  });
  program.RunCommand(kSideshot);
}

TEST_F(DescriptionList, AHalfTypedWordPushesTheRowsDownAndATapElsewhereReachesItsField) {
  const auto topOf = [&](ControlId id) {
    return program.Find(id)->Widget().mapTo(program.Front().Widget().window(), QPoint()).y();
  };
  // On the small screen the list pushes the target height out of view, and the point is the field in view.
  for (const auto& [size, tapped, typed] :
       {std::tuple(QSize(900, 700), kTarget, "1.800"), std::tuple(QSize(480, 560), kPoint, "11")}) {
    program.Resize(size);
    program.Expect(kRoutineScreen, [&] {
      program.Type(kPoint, "10");
      const int targetTop = topOf(kTarget);
      program.Type(kDescription, "fe");
      ASSERT_THAT(ShownCompletions(program), testing::Not(testing::IsEmpty()));
      EXPECT_GT(topOf(kTarget), targetTop) << "the list opens as a row of its own, above the target height";
      program.Picture(QString("description-list-half-typed-%1").arg(size.width()));
      TapWhereShown(program, tapped);
      EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
      program.Press(Qt::Key_A, Qt::ControlModifier);
      program.TypeText(typed);
      EXPECT_EQ(program.Text(kDescription), "fe");
      EXPECT_EQ(program.Text(tapped).section(' ', 0, 0), typed);
      program.Cancel();
    });
    program.RunCommand(kSideshot);
  }
}

}  // namespace
}  // namespace corvane
