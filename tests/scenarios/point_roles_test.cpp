/*
 * Builds a job holding one point in each of four roles and reads back, from the program's own
 * lists, the icon index and column layout shown for them. The fixture drives the routines for the
 * two stations and writes the two keyed-in points straight to the job's store; both tests then
 * look rows up by point name. Expected screens are declared before the click or command that opens
 * them, so the code reads inside out: the last call in a block sets the earlier ones going.
 */
#include <set>

#include <QHeaderView>

#include "corvane/controls/rows/row_commands.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "framework/ui/controls/list_ctrl.h"
#include "point_list_ids.h"
#include "support/program/running_program.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kJobPoints{539};
constexpr DialogId kChooseAPoint{20563};
constexpr ControlId kChoosersList{1187};
constexpr ControlId kRowMenuButton{473};
constexpr int kElevationColumn = 4;

framework::CEasyListCtrl& ListOf(const test::RunningProgram& program, ControlId id) {
  auto* list = dynamic_cast<framework::CEasyListCtrl*>(program.Find(id));
  EXPECT_TRUE(list);
  return *list;
}

/// The image of the row whose first cell is the name.
int ImageOfPoint(const framework::CEasyListCtrl& list, const QString& name) {
  // Only the first cell is compared, and exactly, so "1" can't be taken for a row such as "10". A
  // name that is not listed records a failure and yields -1.
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (list.GetItemText(row, 0) == name) return list.GetItemImage(row);
  }
  ADD_FAILURE() << "no row " << name.toStdString();
  return -1;
}

/// A day's points, each in a role of its own: 1 an earlier station, 20 the station in force, measured from 1, K a
/// keyed-in control point off the control layer and P a plain keyed-in point.
class PointRoleDay : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Roles");
    SetUpOnAzimuth(program, "1", "1.500", "0");
    program.Expect(kRoutineScreen, [&] {
      program.Type(kPoint, "20");
      program.Type(kTarget, "1.800");
      program.Expect(kManualShot, [&] {
        program.Type(kHorizontal, "30");
        program.Type(kVertical, "90");
        program.Type(kDistance, "50");
        program.Ok();
      });
      program.Expect(kPointPrompt, [&] { program.Ok(); });
      program.Click(kStore);
      program.Cancel();
    });
    program.RunCommand(kSideshot);
    // This second setup has to follow the sideshot, which creates 20. It makes 20 the station in
    // force and leaves 1 as the earlier one.
    SetUpOnAzimuth(program, "20", "1.500", "0");

    CNewKeyinPoint control(*GetJobDocument(), "K", "Control", {5100, 5100, 101});
    // K and P come from the same builder, so this classification, set before storing, is what
    // tells their roles apart.
    control.m_classification = PointClassification::Control;
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StorePoint(control));
    ASSERT_TRUE(JobPointStore(*GetJobDocument())
                    .StorePoint(CNewKeyinPoint(*GetJobDocument(), "P", "Plain", {5200, 5100, 102})));
  }

  test::RunningProgram program;
};

TEST_F(PointRoleDay, ThePointsScreenShowsEachRoleByItsOwnIcon) {
  program.ExpectMessage(point_list::kHowToUse);
  program.Expect(point_list::kPointList, [&] {
    const framework::CEasyListCtrl& list = ListOf(program, kJobPoints);
    const std::set<int> images = {ImageOfPoint(list, "1"), ImageOfPoint(list, "20"), ImageOfPoint(list, "K"),
                                  ImageOfPoint(list, "P")};
    // The set merges equal images, so two roles sharing an icon would leave at most three entries.
    // A single -1 would still count as a distinct entry, hence the separate check below.
    EXPECT_EQ(images.size(), 4U) << "earlier station, station, control and plain point each look their own";
    EXPECT_FALSE(images.contains(-1)) << "every point has an icon";
    program.Picture("point_roles_points");
    program.Cancel();
  });
  program.RunCommand(point_list::kPoints);
}

TEST_F(PointRoleDay, ChooseAPointShowsTheIconsAndTheWholeElevationColumn) {
  for (const QSize size : {QSize(900, 700), QSize(480, 560)}) {
    program.Resize(size);
    program.Expect(kSetupTypePage, [&] {
      program.ExpectMenu(row_command::kPointByDescription);
      program.Expect(kChooseAPoint, [&] {
        const framework::CEasyListCtrl& list = ListOf(program, kChoosersList);
        EXPECT_NE(ImageOfPoint(list, "1"), ImageOfPoint(list, "P"));
        EXPECT_NE(ImageOfPoint(list, "K"), ImageOfPoint(list, "P"));
        if (size.width() >= 900) {
          // The column's left edge within the viewport plus its width gives its right edge, which
          // must not pass the viewport's. At 480 wide this isn't demanded, while the icons and
          // uncut texts are checked at both sizes.
          const int elevationEnd = list.columnViewportPosition(kElevationColumn) + list.columnWidth(kElevationColumn);
          EXPECT_LE(elevationEnd, list.viewport()->width()) << "the elevation is in sight without scrolling";
        }
        EXPECT_TRUE(program.CutTexts().isEmpty()) << program.CutTexts().join(", ").toStdString();
        program.Picture(QString("point_roles_choose_%1").arg(size.width()));
        program.Cancel();
      });
      program.Click({kStation, kRowMenuButton});
      program.Cancel();
    });
    program.RunCommand(kStationSetup);
  }
}

}  // namespace
}  // namespace corvane
