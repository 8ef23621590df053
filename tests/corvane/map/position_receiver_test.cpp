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
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
}

}  // namespace
}  // namespace corvane
