/*
 * Checks the track map's choice of source with a receiver that reports positions only, and the
 * wording of a receiver's readings. The stub answers a single capability query with 1 and the rest
 * with 0; a map is made anew for each operating mode and the source it chose is read back. The
 * readings need no map: a position record is filled by hand and turned into text.
 */
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "support/program/station_job.h"
#include "support/rtk/test_receiver.h"

namespace corvane {
namespace {

/// A receiver that gives positions and nothing more, as a plain NMEA receiver does.
class PositionsOnlyReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 51;

  explicit PositionsOnlyReceiver(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }
  [[nodiscard]] std::uint32_t GetCaps(rtk::rtkReceiverCaps query) const override {
    return query == rtk::rtkReceiverCaps::AsksBeforeRover ? 1 : 0;
  }
};

using PositionReceiverTracking = rtk::test::ActiveReceiverTest<PositionsOnlyReceiver>;

TEST_F(PositionReceiverTracking, AReceiverThatGivesOnlyPositionsIsFollowedInEitherMode) {
  StationJob job;
  for (const OperatingMode mode : {OperatingMode::Conventional, OperatingMode::Gnss}) {
    GetSettings().m_general.operatingMode = mode;
    CTrackMapCtrl map;
    map.ChooseSource();
    EXPECT_EQ(map.GetSourceKind(), TrackSource::PositionReceiver) << static_cast<int>(mode);
  }
  // The mode lives in settings that the test does not own, and the loop leaves them at Gnss, so it
  // is set back here.
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
}

// In the map's survey mode the receiver's solution and its precisions are read on two lines, one above the other.
TEST(ReceiverReadings, TheSolutionAndThePrecisionsAreReadOnTwoLines) {
  rtk::CRtkPositionOutputData position;
  position.InitData();
  position.m_error = rtk::rtkReceiverError::Ok;
  position.m_solutionType = rtk::SolutionType::Fixed;
  position.m_horizontalPrecision = 0.012;
  position.m_verticalPrecision = 0.021;
  const QStringList lines = ReceiverReadingsText(position).split(u'\n');
  ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
  EXPECT_TRUE(lines[0].startsWith("Solution: ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Precision H ") && lines[1].contains("0.012") && lines[1].contains("0.021"))
      << lines[1].toStdString();
  // Only the error changes, so the fixed solution and both precisions are still in the record and
  // must not be shown.
  position.m_error = rtk::rtkReceiverError::Failed;
  EXPECT_EQ(ReceiverReadingsText(position), "No position") << "the receiver's own words, not the instrument's";
}

}  // namespace
}  // namespace corvane
