#include "corvane/gnss/ui/survey/gps_data_occupy.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gnss_observation.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "placed_receiver.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kAccept{807};
constexpr TextId kNoPositions{2290};

/// The occupation screen over a receiver at the interface, on a job on UTM zone 32 without a GNSS base.
class Occupation : public PlacedReceiverTest {
 protected:
  /// Starts the collection as the routines do, and runs the screen under the script.
  DialogResult Occupy(CGpsDataOccupy& screen, const ::test::Surveyor::Script& script) {
    CRtkInputData input;
    input.m_siteName = screen.m_pointName;
    // Logging reserves no name, as the feature collection starts it.
    if (IsAutomaticLogging(screen.GetOccupationKind())) input.m_sessionKind = 2;
    EXPECT_EQ(screen.StartDataCollection(input), rtkReceiverError::Ok);
    return surveyor.Run(screen, script);
  }
};

TEST_F(Occupation, ReadsThatFailInOtherWaysEndTheScreenAfterFortyFive) {
  rover->m_answer = rtkReceiverError::BadReply;
  CGpsDataOccupy screen(false, "1", "Post", false, nullptr);
  const DialogResult result = Occupy(screen, [&] {
    surveyor.ExpectMessage(kNoPositions);
    ::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(DialogId{1932}); }, std::chrono::seconds(60));
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  EXPECT_GE(rover->m_positionsRead.load(), 46);
}

TEST_F(Occupation, APositionAtTheOriginIsNone) {
  rover->m_position = {0, 0, 0};
  CGpsDataOccupy screen(false, "1", "Post", false, nullptr);
  Occupy(screen, [&] {
    ::test::Surveyor::WaitUntil([&] { return screen.GetReadCount() > 1; });
    EXPECT_FALSE(surveyor.IsEnabled(kAccept)) << "nothing to accept";
    surveyor.Cancel();
  });
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("1"));
}

TEST_F(Occupation, TheCriteriaAcceptByThemselvesOnceTheOccupationHasRunItsTime) {
  GetSettings().m_gnssCriteria.data.useDuration = true;
  GetSettings().m_gnssCriteria.data.duration = 2;
  GetSettings().m_gnssCriteria.data.autoAccept = true;
  CGpsDataOccupy screen(false, "5", "Hydrant", false, nullptr);
  screen.SetOccupationKind(OccupationKind::MeasureAndStore);
  const DialogResult result =
      Occupy(screen, [&] { ::test::Surveyor::WaitUntil([&] { return !surveyor.IsOpen(DialogId{1932}); }); });
  EXPECT_EQ(result, DialogResult::Ok);
  const CPointRecord& point = job.Point("5");
  EXPECT_EQ(point.GetDescription(), "Hydrant");
  EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(point.GetHorizontalSourceRecord()), nullptr);
  EXPECT_EQ(screen.m_pointName, "6");
  EXPECT_EQ(GetGlobals().m_lastGnssPointName, "5");
}

TEST_F(Occupation, LoggingByDistanceStoresAPointOnceTheRoverHasMovedFarEnough) {
  QStringList stored;
  CGpsDataOccupy screen(false, "20", "Kerb", true, nullptr);
  screen.SetOccupationKind(OccupationKind::LogByHorizontalDistance);
  screen.m_target = 5;
  screen.m_storedNames = &stored;
  // About 7 m north at the rover's latitude.
  const double sevenMetres = 7 / 6378137.0;
  Occupy(screen, [&] {
    ::test::Surveyor::WaitUntil([&] { return surveyor.IsEnabled(kAccept); });
    surveyor.Click(kAccept);
    EXPECT_TRUE(GetGnssOccupationState().logging);
    ::test::Surveyor::WaitUntil([&] { return screen.GetReadCount() > 2; });
    EXPECT_EQ(stored.size(), 1) << "the rover has not moved";
    rover->m_position.latitude += sevenMetres;
    ::test::Surveyor::WaitUntil([&] { return stored.size() == 2; });
    surveyor.Cancel();
  });
  EXPECT_EQ(stored, (QStringList{"20", "21"}));
  EXPECT_FALSE(GetGnssOccupationState().logging) << "closing the screen ends the logging";
  const double moved = job.Point("20").GetGridLocation().HorizontalDistanceTo(job.Point("21").GetGridLocation());
  EXPECT_NEAR(moved, 7, 0.1);
}

}  // namespace
}  // namespace corvane
