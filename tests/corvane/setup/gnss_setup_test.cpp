#include "corvane/setup/gnss_setup.h"

#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/setup/current_setup.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

CAntenna AntennaAt(double height) {
  CAntenna antenna;
  antenna.SetUnknownAntenna(height);
  return antenna;
}

class GnssReceivers : public testing::Test {
 protected:
  GnssReceivers() { job.AddGeodeticPoint("Base", {0.8, 0.2, 300}); }

  JobBuilder job;
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
};

TEST_F(GnssReceivers, ABaseIsSetOnceAndEndsWhenItsPointMoves) {
  const GnssBaseLink link{.networkMode = GnssBaseLink::kVirtualBase, .ipAddress = "caster.example"};
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "One"}, "log.PDC"));
  EXPECT_FALSE(gnss.SetGnssBase("Base", link, false)) << "it has no antenna yet";
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(AntennaAt(1.6), AntennaMeasureType::Raw));
  ASSERT_TRUE(gnss.SetGnssBase("Base", link, false));
  EXPECT_FALSE(gnss.SetGnssBase("Base", link, false));

  EXPECT_EQ(gnss.GetBaseRecord()->m_BaseFlags, GpsBaseFlag::NetworkSolution | GpsBaseFlag::VirtualBase);
  EXPECT_EQ(job.FindNotesOfRecord(*gnss.GetBaseRecord()).size(), 1U);
  EXPECT_TRUE(gnss.IsGnssBaseSameAs("BASE", AntennaAt(1.6)));
  EXPECT_FALSE(gnss.IsGnssBaseSameAs("Base", AntennaAt(1.601)));

  test::Surveyor surveyor;
  surveyor.ExpectMessage("GNSS base");
  CNewKeyinPoint moved("Base", {}, {0.8001, 0.2, 300}, CoordinateKind::Geodetic);
  ASSERT_TRUE(job.UpdateKeyinPoint(job.Point("Base"), moved));
  EXPECT_FALSE(gnss.HasGnssBase());
}

TEST_F(GnssReceivers, TheRoversAntennaIsWrittenOnlyWhenItChanges) {
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Two"}, {}));
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), nullptr);
  gnss.m_roverAntenna = AntennaAt(2.0);
  const auto* first = gnss.GetGnssRoverAntennaRecord();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), first);

  gnss.m_roverAntenna = AntennaAt(2.5);
  {
    const test::FullDisk full(job.GetJobFile().GetSize());
    EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), nullptr) << "the old height must not stand in for the new";
  }
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord()->m_Measured, 2.5);
  job.Reopen();
  EXPECT_FALSE(gnss.IsGnssRoverSetupComplete());
}

TEST_F(GnssReceivers, AReceiverIsKnownAsTheRoverBeforeTheBaseAndOnlyByItsExactName) {
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver({}), GnssReceiverRole::None) << "no receiver is no rover either";
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "One"}, {}));
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Two"}, {}));
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("One"), GnssReceiverRole::Base);
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("Two"), GnssReceiverRole::Rover);
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("two"), GnssReceiverRole::None);
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("Three"), GnssReceiverRole::None);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "One"}, {}));
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("One"), GnssReceiverRole::Rover);
}

}  // namespace
}  // namespace corvane
