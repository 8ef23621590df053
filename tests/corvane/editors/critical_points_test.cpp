/*
 * Drives the check that asks the user before points that matter to the job are changed. A scripted
 * surveyor notes the reasons the dialog lists and answers it, and the tests compare the function's
 * result, the listed texts and whether the station setup is still in force. Expectations have to
 * be queued before the call, since the dialog opens and is answered within it.
 */
#include <QScrollBar>

#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/critical_points_dialog.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/ui/theme.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kCriticalPoints{2029};
constexpr ControlId kPoints{3002};

/// Station 1 with backsight 2 in force, control point C1 and a plain point P.
class CriticalPoints : public testing::Test {
 protected:
  // Points 1 and 2 are added before Occupy, which names them. C1 counts as a control point through
  // the layer put on it before it is stored, not through its name.
  CriticalPoints() {
    job.AddPoint("1", {5000, 2000, 100});
    job.AddPoint("2", {5100, 2000, 101});
    job.AddPoint("P", {5050, 2050, 100});
    job.Occupy("1", "2");
    CNewKeyinPoint control(job, "C1", "", {5200, 2000, 99});
    control.m_layerId = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
    EXPECT_TRUE(JobPointStore(job).StorePoint(control));
  }

  CSelection Of(std::initializer_list<CPointRecord*> points) {
    CSelection selection(&job.GetRecordDatabase());
    for (CPointRecord* point : points) selection.SetSelected(*point, true);
    return selection;
  }
  /// Answers the dialog of the expected kind, after noting what it lists.
  void ExpectList(DialogResult answer, QStringList& listed) {
    // The script runs later, while the dialog is open, so listed is held by reference and must
    // outlive the call under test. Rows are appended, so a list used twice has to be cleared in
    // between.
    surveyor.Expect(kCriticalPoints, [this, answer, &listed] {
      surveyor.Picture("critical_points");
      const auto& list = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kPoints));
      for (int row = 0; row < list.GetItemCount(); ++row) listed << list.GetItemText(row, 0);
      answer == DialogResult::Ok ? surveyor.Ok() : surveyor.Cancel();
    });
  }
  bool SetupInForce() const { return job.GetCurrentSetup().HasOccupiedPoint(); }

  StationJob job;
  test::Surveyor surveyor;
};

TEST_F(CriticalPoints, PlainPointsAndUncheckedChangesPassWithoutADialog) {
  EXPECT_TRUE(ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({&job.Point("P")}), true));
  // Point 1 is the occupied point, yet with false as the last argument no dialog comes up and the
  // setup stays.
  EXPECT_TRUE(ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({&job.Point("1")}), false));
  EXPECT_TRUE(ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({}), true));
  EXPECT_TRUE(SetupInForce());
}

TEST_F(CriticalPoints, ConsentForTheSetupsPointsEndsTheSetupOnlyOnceEveryListIsAgreed) {
  QStringList setupList;
  QStringList controlList;
  // The dialogs come in this order: the setup's points, then the control layer's. Agreeing to the
  // first and cancelling the second gives false, so the setup may be ended only after the last
  // answer. P gives no row in either.
  ExpectList(DialogResult::Ok, setupList);
  ExpectList(DialogResult::Cancel, controlList);
  EXPECT_FALSE(ConfirmCriticalPointsChange(job.GetCurrentSetup(),
                                           Of({&job.Point("1"), &job.Point("C1"), &job.Point("P")}), true));
  EXPECT_EQ(setupList, QStringList({"1 is the occupied point of the station setup."}));
  EXPECT_EQ(controlList, QStringList({"C1 is on the control layer."}));
  EXPECT_TRUE(SetupInForce()) << "nothing changes, so the setup stays";

  setupList.clear();
  controlList.clear();
  ExpectList(DialogResult::Ok, setupList);
  ExpectList(DialogResult::Ok, controlList);
  // With both lists agreed the call itself ends the setup, here because of its backsight rather
  // than its occupied point.
  EXPECT_TRUE(ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({&job.Point("2"), &job.Point("C1")}), true));
  EXPECT_EQ(setupList, QStringList({"2 is a backsight of the station setup."}));
  EXPECT_FALSE(SetupInForce());
}

TEST_F(CriticalPoints, ATemporaryPointRefusesTheWholeChange) {
  CPointRecord& temporary =
      *job.GetPointDatabase().AddPoint(std::make_unique<CTemporaryPointRecord>("$1", "", CLocation{1, 1, 1}));
  QStringList listed;
  // One list is expected although point 1 is occupied: the temporary point is reported alone,
  // before any question about the setup.
  ExpectList(DialogResult::Cancel, listed);
  EXPECT_FALSE(
      ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({&temporary, &job.Point("P"), &job.Point("1")}), true));
  EXPECT_EQ(listed, QStringList({"$1 is a temporary point. Store it first."}));
  EXPECT_TRUE(SetupInForce());
}

TEST_F(CriticalPoints, APolylineIsCheckedByEachOfItsPointsOnce) {
  CPolyRecord line;
  // Point 1 is in the line twice but is listed once, so four entries give two rows: P has no
  // reason, and 1 and 2 follow the order of the line.
  for (const char* name : {"P", "1", "2", "1"}) ASSERT_TRUE(line.AppendPoint(job.Point(name)));
  QStringList listed;
  ExpectList(DialogResult::Cancel, listed);
  EXPECT_FALSE(ConfirmPolylinePointsChange(job.GetCurrentSetup(), line, true));
  EXPECT_EQ(listed,
            QStringList({"1 is the occupied point of the station setup.", "2 is a backsight of the station setup."}));
  // A line without points has nothing to ask about, and passes even while a setup is in force.
  EXPECT_TRUE(ConfirmPolylinePointsChange(job.GetCurrentSetup(), CPolyRecord(), true));
}

// On the smallest screen a point's long reason wraps within the list, where it ran past the right edge and the list
// scrolled sideways.
TEST_F(CriticalPoints, ALongReasonWrapsWithinTheListOnTheSmallestScreen) {
  const QString name = "NORTHEASTBOUNDARYCORNERMONUMENT";
  CNewKeyinPoint control(job, name, "", {5300, 2000, 99});
  control.m_layerId = job.FindOrCreateLayer("CONTROL", /*shown=*/true, /*isDefault=*/false);
  ASSERT_TRUE(JobPointStore(job).StorePoint(control));
  surveyor.Expect(kCriticalPoints, [&] {
    surveyor.Resize(platform::kSmallestWindow);
    test::Surveyor::Settle();
    surveyor.Picture("critical_points_480");
    const auto& list = dynamic_cast<const CEasyListCtrl&>(*surveyor.Find(kPoints));
    EXPECT_THAT(list.GetCutTexts(), testing::IsEmpty());
    // A maximum of 0 leaves the bar no range, so the list cannot scroll sideways.
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
    surveyor.Cancel();
  });
  EXPECT_FALSE(ConfirmCriticalPointsChange(job.GetCurrentSetup(), Of({&job.Point("C1"), &job.Point(name)}), true));
}

}  // namespace
}  // namespace corvane
