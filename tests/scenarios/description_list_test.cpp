/*
 * Types into a sideshot's description field and checks the completion list that opens over the
 * screen: which entry it moves to, how an entry is taken, and where it lies. The helpers look the
 * list up afresh on each call, because typing, Enter, Escape and taps open and close it. The
 * fixture turns the list on, fills the job's descriptions and sets up the instrument before a test
 * runs the sideshot command, whose screen is handled by the block given to Expect beforehand.
 */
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
  // The search starts at the top-level window, since the list lies over other rows; a list that is
  // hidden but still exists counts as closed.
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
  // A closed list gives an empty text and false, which no expected entry equals.
  if (!list) return {};
  return {list->currentIndex().data().toString(), list->selectionModel()->isSelected(list->currentIndex())};
}

/// Taps the screen over the middle of the row's edit, so that whatever lies over it there takes the tap, as under a
/// finger.
void TapWhereShown(const test::RunningProgram& program, ControlId row) {
  platform::Window* window = program.Find(row);
  ASSERT_TRUE(window);
  QWidget* shown = &window->Widget();
  // A row may be a composite with its edit inside; without a visible edit, the row itself is the
  // target.
  for (platform::Window* part : window->Descendants())
    if (dynamic_cast<platform::EditControl*>(part) && part->IsWindowVisible()) shown = &part->Widget();
  QWidget* top = shown->window();
  const QPoint spot = shown->mapTo(top, shown->rect().center());
  // The click goes to whatever widget is topmost at that spot, so a list covering the edit would
  // receive it. childAt gives null where no child lies, and then the window itself is clicked.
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
    // The list is moved, not filtered: "fe" leaves Gate and Start in it, and case is ignored in
    // finding Fence.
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
    // The list reopened with Gate current but not selected, so this Down selects Gate rather than
    // moving on to Start. Enter then puts a space where the "+" stood.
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

TEST_F(DescriptionList, ADoubleTapTakesAnEntry) {
  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    program.Type(kDescription, "+");
    const QAbstractItemView* list = ShownList(program);
    ASSERT_TRUE(list);
    // Rows run Fence, Fence post, Gate, Start, so index 2 is Gate. visualRect is in viewport
    // coordinates, which is why the clicks go to the viewport.
    const QPoint gate = list->visualRect(list->model()->index(2, 0)).center();
    // The first tap must leave the list open, as the double tap lands on the same viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, gate);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, gate);
    test::Surveyor::Settle();
    EXPECT_EQ(program.Text(kDescription), "Gate") << "a lone + is replaced";
    EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
    program.Cancel();
  });
  program.RunCommand(kSideshot);
}

TEST_F(DescriptionList, AHalfTypedWordOpensTheListOverTheRowsBelowAndATapElsewhereReachesItsField) {
  // Positions are mapped to the top-level window, so that widgets with different parents can be
  // compared.
  const auto placeOf = [&](const QWidget& widget) {
    const QWidget* top = program.Front().Widget().window();
    return QRect(widget.mapTo(top, QPoint()), widget.size());
  };
  // The reference return type must be spelled out: plain deduction would try to copy a QWidget,
  // which cannot be copied.
  const auto editOf = [&](ControlId row) -> const QWidget& {
    for (platform::Window* part : program.Find(row)->Descendants())
      if (dynamic_cast<platform::EditControl*>(part)) return part->Widget();
    return program.Find(row)->Widget();
  };
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    program.Resize(size);
    program.Expect(kRoutineScreen, [&] {
      program.Type(kPoint, "10");
      // Measured before typing opens the list, to show afterwards that the row did not move.
      const QRect target = placeOf(program.Find(kTarget)->Widget());
      program.Type(kDescription, "fe");
      const QAbstractItemView* list = ShownList(program);
      ASSERT_TRUE(list);
      const QRect shown = placeOf(*list);
      const QRect edit = placeOf(editOf(kDescription));
      EXPECT_EQ(placeOf(program.Find(kTarget)->Widget()), target) << "the rows below stay where they are";
      EXPECT_TRUE(QRect(QPoint(), program.Front().Widget().window()->size()).contains(shown)) << size.width();
      EXPECT_EQ(shown.left(), edit.left());
      // QRect::bottom() is the last row inside the rectangle: an edit with top 100 and height 30
      // has bottom 129, so a list just below starts at 130 and one just above ends at 99.
      EXPECT_TRUE(shown.top() == edit.bottom() + 1 || shown.bottom() == edit.top() - 1) << "just below or above";
      // The viewport fills the middle of the list, so childAt finds it there and not the list
      // widget itself.
      EXPECT_EQ(program.Front().Widget().window()->childAt(shown.center()), list->viewport()) << "it lies on top";
      program.Picture(QString("description-list-half-typed-%1").arg(size.width()));
      TapWhereShown(program, kPoint);
      EXPECT_THAT(ShownCompletions(program), testing::IsEmpty());
      // Selecting all makes "11" replace the "10" already in the field, wherever the tap put the
      // cursor.
      program.Press(Qt::Key_A, Qt::ControlModifier);
      program.TypeText("11");
      // Tapping away keeps the half-typed text; it is not completed to "Fence".
      EXPECT_EQ(program.Text(kDescription), "fe");
      EXPECT_EQ(program.Text(kPoint), "11");
      program.Cancel();
    });
    program.RunCommand(kSideshot);
  }
}

}  // namespace
}  // namespace corvane
