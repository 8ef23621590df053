/*
 * Runs the station setup through its resection type twice: once to a finished 2D solution from
 * three known points, and once up to the question for a scale reference on a map projection. The
 * first test shares a fixture that stores the known points and walks the pages; the second
 * prepares the projection, the scale mode and the remembered place before the setup starts, then
 * reads the scale origin back from the current setup. Nested expectations are declared ahead of
 * the click that opens each screen.
 */
#include <numbers>

#include <QAbstractItemView>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "platform/ui/controls.h"
#include "platform/ui/theme.h"
#include "support/program/coordinate_systems.h"
#include "support/program/running_program.h"
#include "survey_ids.h"

namespace corvane {
namespace {

using namespace survey_ids;

constexpr ControlId kSetupType{3628};
constexpr ControlId kResectionType{57329};
constexpr ControlId kHorizontalOnlyBox{3630};
constexpr ControlId kShotsPerSet{449};
constexpr ControlId kFaces{830};
constexpr DialogId kObservationsPage{21029};
constexpr ControlId kObservedPoint{832};
constexpr ControlId kMeasurePoint{606};
constexpr DialogId kShotPrompt{1872};
constexpr ControlId kTargetRow{2953};
constexpr ControlId kObservations{872};
constexpr ControlId kStatus{1246};
constexpr DialogId kSolutionPage{21052};
constexpr DialogId kScaleReference{21405};
constexpr ControlId kWhy{3813};
constexpr ControlId kLatitude{875};
constexpr ControlId kLongitude{876};

/// The buttons of the screen in front that are marked as its primary action.
int MarkedButtons(const test::RunningProgram& program) {
  int marked = 0;
  // Descendants can include buttons that are not on view, so a default button counts only while it
  // is visible.
  for (const platform::Window* child : program.Front().Descendants()) {
    const auto* button = dynamic_cast<const platform::PushButton*>(child);
    if (button && button->IsDefault() && button->IsWindowVisible()) ++marked;
  }
  return marked;
}

/// A station R resected without heights from A, B and C, 100 m north, east and south of it, with the manual
/// instrument, its circle reading 0 on A.
class Resection2d : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Resection");
    // The tuples give north before east, but a location takes east first, so the two are swapped
    // on storing. R itself is not stored here: the three points place it at 5000, 5000.
    for (const auto& [name, north, east] :
         {std::tuple{"A", 5100.0, 5000.0}, {"B", 5000.0, 5100.0}, {"C", 4900.0, 5000.0}})
      ASSERT_TRUE(
          JobPointStore(*GetJobDocument()).StorePoint(CNewKeyinPoint(*GetJobDocument(), name, "", {east, north, 100})));
  }

  /// From the setup type page to the solution page.
  void ResectR() {
    // Call this with the setup type page in front, as from that page's expectation. Its assertions
    // return from this method alone, so the caller's next steps still run after a failure here.
    program.Type(kStation, "R");
    program.ExpectMenu(kResectionType);
    program.Click(kSetupType);
    program.Check(kHorizontalOnlyBox);
    program.Type(kShotsPerSet, "1");
    program.Choose(kFaces, 1);
    program.Next();
    ASSERT_TRUE(program.IsOpen(kObservationsPage));
    EXPECT_EQ(program.Text(kTargetRow), "Target height not used in 2D");
    // The angles are the true directions from R: A due north at 0, B east at 90, C south at 180.
    // With level sights of exactly 100 m the three shots agree, which is why both standard errors
    // below must read 0.000.
    for (const auto& [name, angle] : {std::pair{"A", "0"}, {"B", "90"}, {"C", "180"}}) {
      program.Type(kObservedPoint, name);
      program.Expect(kShotPrompt, [&] {
        program.Expect(kManualShot, [&] {
          program.Type(kHorizontal, angle);
          program.Type(kVertical, "90");
          program.Type(kDistance, "100");
          program.Ok();
        });
        // Measuring takes two clicks on the same id: the one after this block opens the shot
        // prompt, and this one, made within the prompt, opens the manual shot.
        program.Click(kMeasurePoint);
      });
      program.Click(kMeasurePoint);
    }
    const auto* list = dynamic_cast<const QAbstractItemView*>(program.Find(kObservations));
    ASSERT_TRUE(list);
    for (int column = 0; column < list->model()->columnCount(); ++column)
      EXPECT_NE(list->model()->headerData(column, Qt::Horizontal).toString(), "Profile");
    EXPECT_EQ(program.Text(kStatus), "Standard errors:\nNorth error: 0.000    East error: 0.000");
    program.Picture("resection-2d-observations");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kSolutionPage));
  }

  test::RunningProgram program;
};

TEST_F(Resection2d, AsksForNoTargetHeightGivesPlanErrorsAndFinishesByOnePrimaryButton) {
  program.Expect(kSetupTypePage, [&] {
    ResectR();
    EXPECT_EQ(MarkedButtons(program), 1) << "Finish stores the setup; Next goes on to the backsight, and is no rival";
    program.Picture("resection-2d-solution");
    program.Resize(kSmallestWindow);
    program.Picture("resection-2d-solution-small");
    program.Finish();
  });
  program.RunCommand(kStationSetup);
}

TEST(ScaleReference, AResectionOnAProjectionsScaleSaysWhyItAsksAndShowsThePlaceWithHemispheres) {
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  test::RunningProgram program;
  program.StartWithNewJob("Scale reference");
  CCorvaneDoc& job = *GetJobDocument();
  CurrentSetup& setup = job.GetCurrentSetup();
  setup.GetProjectionEngine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // The mode is chosen with its values unset, and the setup's scale origin is read only after the
  // dialog has taken a place.
  setup.SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
  // The place last given, which the dialog starts from.
  RememberedProjection() = {.scaleReferenceLatitude = -(51 + 35.5 / 60) * kRadiansPerDegree,
                            .scaleReferenceLongitude = -0.25 * kRadiansPerDegree,
                            .scaleReferenceHeight = 300};
  program.Expect(kSetupTypePage, [&] {
    program.ExpectMenu(kResectionType);
    program.Click(kSetupType);
    program.Type(kInstrumentHeight, "1.5");
    program.Expect(kScaleReference, [&] {
      EXPECT_TRUE(program.Text(kWhy).contains("grid and ground distances agree"));
      // The remembered latitude is -(51 + 35.5 / 60) degrees: 0.5 minutes are 30 seconds, and the
      // minus sign becomes S. Likewise -0.25 degrees reads as 15 minutes W.
      EXPECT_EQ(program.Text(kLatitude), "51°35'30.00000\" S");
      EXPECT_EQ(program.Text(kLongitude), "0°15'00.00000\" W");
      program.Picture("scale-reference");
      program.Resize(kSmallestWindow);
      program.Picture("scale-reference-small");
      // The new latitude changes the hemisphere as well as half a second, so a lost sign and a
      // rounded second would both show up in the final check. The longitude is left as remembered.
      program.Type(kLatitude, "51°35'30.5\" N");
      program.Ok();
    });
    // Leaving the page is what brings up the scale reference expected above. The setup is then
    // cancelled, yet the checks at the end require the origin given to be kept.
    program.Next();
    program.Cancel();
  });
  program.RunCommand(kStationSetup);
  // Latitude comes first in the pair, in radians with north positive. The half second typed is
  // about 2.4e-6 radians, far above the tolerance of 1e-9, so dropping it would fail.
  EXPECT_NEAR(setup.GetProjectionEngine().GetScaleOrigin().first, (51 + 35.5 / 60 + 0.5 / 3600) * kRadiansPerDegree,
              1e-9);
  EXPECT_NEAR(setup.GetProjectionEngine().GetScaleOrigin().second, -0.25 * kRadiansPerDegree, 1e-9);
}

}  // namespace
}  // namespace corvane
