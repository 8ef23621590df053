#include <memory>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/angle_format.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/setup/current_setup.h"
#include "platform/system/clock.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kGnssStatus{32850};
constexpr DialogId kStatusLayout{1941};
constexpr ControlId kTabs{489};
constexpr ControlId kFromReceiver{2602};
constexpr ControlId kLocalGeodetic{2603};
constexpr ControlId kGrid{2604};
constexpr ControlId kFirstValue{2597};

/// The test receiver's fixed position, {0.5, 0.25, 100}, with every status tab that a receiver can have.
class EveryTabReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 53;
  using TestReceiver::TestReceiver;
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::SatelliteSignals || query == rtkReceiverCaps::ExtendedCapabilities ? 1 : 0;
  }
};

class GnssStatusWithoutJob : public rtk::test::ActiveReceiverTest<EveryTabReceiver> {
 protected:
  GnssStatusWithoutJob() {
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
    Clock::SetSpeed(25);
    RegisterGnssCommands(commands);
  }
  ~GnssStatusWithoutJob() override { Clock::SetSpeed(1); }

  /// Opens the screen from its command, turns to every tab in turn so that each refreshes, and ends on the position
  /// tab: it shows the receiver's own position and offers none of a job's coordinates.
  void ExpectEveryTabAndTheReceiversPosition() {
    surveyor.Expect(kStatusLayout, [&] {
      CEasyTab& tabs = dynamic_cast<CGpsStatus&>(surveyor.Front()).GetTabs();
      for (int tab = 0; tab < tabs.GetItemCount(); ++tab) surveyor.Choose(kTabs, tab);
      surveyor.Choose(kTabs, "Position");
      EXPECT_TRUE(::test::Surveyor::WaitUntil(
          [&] { return tabs.GetActivePage()->GetDlgItemText(kFirstValue) == FormatLatitude(0.5, 5); }));
      EXPECT_TRUE(surveyor.IsChecked(kFromReceiver));
      EXPECT_FALSE(surveyor.IsEnabled(kGrid));
      EXPECT_FALSE(surveyor.IsEnabled(kLocalGeodetic));
      surveyor.Picture("gnss_status_without_job");
      surveyor.Cancel();
    });
    commands.Run(kGnssStatus);
  }

  CommandTable commands;
  ::test::Surveyor surveyor;
};

// Before the program has made its document, as a caller outside it may open the screen.
TEST_F(GnssStatusWithoutJob, WithNoDocumentTheScreenShowsTheReceiverAlone) {
  ExpectEveryTabAndTheReceiversPosition();
}

// The program's state once a job on a projection has been closed and none opened since.
TEST_F(GnssStatusWithoutJob, AClosedJobLeavesNothingOfItsCoordinateSystemOnTheScreen) {
  JobBuilder job;
  job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
      static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(::test::RecordsOf(::test::Utm32()), {}));
  job.OnCloseDocument();
  ASSERT_FALSE(job.HasJob());
  ExpectEveryTabAndTheReceiversPosition();
}

}  // namespace
}  // namespace corvane
