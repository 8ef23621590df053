/*
 * Exercises how a job's GNSS setup takes on a base and a rover, and what it records in the job for
 * them. A base is built up in order: receiver, antenna, then the point with its link. SetGnssBase
 * refuses while the antenna is missing or when the base already stands. The rover needs a receiver
 * and an antenna, whose record is written when it is asked for. The setup belongs to the job, so
 * moving a point or reopening the job shows up in it.
 */
#include "corvane/setup/gnss_setup.h"

#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/setup/current_setup.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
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
  // Declared after the job, since members are initialised in this order and the reference is taken
  // from it.
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
};

TEST_F(GnssReceivers, ABaseIsSetOnceAndEndsWhenItsPointMoves) {
  const GnssBaseLink link{.networkMode = GnssBaseLink::kVirtualBase, .ipAddress = "caster.example"};
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "One"}, "log.PDC"));
  EXPECT_FALSE(gnss.SetGnssBase("Base", link, false)) << "it has no antenna yet";
  ASSERT_TRUE(gnss.SetGnssBaseAntenna(AntennaAt(1.6), AntennaMeasureType::Raw));
  ASSERT_TRUE(gnss.SetGnssBase("Base", link, false));
  EXPECT_FALSE(gnss.SetGnssBase("Base", link, false));

  // The link gives an address but no port, and Internet is not among the flags.
  EXPECT_EQ(gnss.GetBaseRecord()->m_BaseFlags, GpsBaseFlag::NetworkSolution | GpsBaseFlag::VirtualBase);
  EXPECT_EQ(job.FindNotesOfRecord(*gnss.GetBaseRecord()).size(), 1U);
  // The point name matches whatever its case, but one millimetre of antenna height makes it
  // another base.
  EXPECT_TRUE(gnss.IsGnssBaseSameAs("BASE", AntennaAt(1.6)));
  EXPECT_FALSE(gnss.IsGnssBaseSameAs("Base", AntennaAt(1.601)));

  ::test::Surveyor surveyor;
  surveyor.ExpectMessage("GNSS base");
  // Only the latitude changes, by 0.0001 radians or some 640 metres, which is enough to end the
  // base with a message.
  CNewKeyinPoint moved(job, "Base", {}, {0.8001, 0.2, 300}, CoordinateKind::Geodetic);
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("Base"), moved));
  EXPECT_FALSE(gnss.HasGnssBase());
}

TEST_F(GnssReceivers, TheRoversAntennaIsWrittenOnlyWhenItChanges) {
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Two"}, {}));
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), nullptr);
  gnss.m_roverAntenna = AntennaAt(2.0);
  // The getter writes a record when the antenna differs from the one last recorded. Otherwise it
  // hands back the same record, so repeated calls add nothing to the job.
  const auto* first = gnss.GetGnssRoverAntennaRecord();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), first);

  gnss.m_roverAntenna = AntennaAt(2.5);
  {
    // The job file cannot grow past its present size until the block ends. The failed write has to
    // leave the change pending, so that the next call records 2.5.
    const ::test::FullDisk full(job.GetJobFile().GetSize());
    EXPECT_EQ(gnss.GetGnssRoverAntennaRecord(), nullptr) << "the old height must not stand in for the new";
  }
  EXPECT_EQ(gnss.GetGnssRoverAntennaRecord()->m_Measured, 2.5);
  // The job opened again goes on with the rover and the antenna that it recorded last.
  job.Reopen();
  EXPECT_TRUE(gnss.IsGnssRoverSetupComplete());
  EXPECT_EQ(gnss.GetRoverReceiverName(), "Two");
  EXPECT_EQ(gnss.m_roverAntenna.m_measuredHeight, 2.5);
  EXPECT_TRUE(gnss.TakeRebuiltRoverAntenna());
  EXPECT_FALSE(gnss.TakeRebuiltRoverAntenna()) << "given to the receiver once";
}

TEST_F(GnssReceivers, AReceiverIsKnownAsTheRoverBeforeTheBaseAndOnlyByItsExactName) {
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver({}), GnssReceiverRole::None) << "no receiver is no rover either";
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "One"}, {}));
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Two"}, {}));
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("One"), GnssReceiverRole::Base);
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("Two"), GnssReceiverRole::Rover);
  // Receiver names are compared by case, unlike the name of the base's point.
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("two"), GnssReceiverRole::None);
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("Three"), GnssReceiverRole::None);
  // With one receiver in both roles, the rover is what gets reported.
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "One"}, {}));
  EXPECT_EQ(gnss.CompareWithGnssBaseReceiver("One"), GnssReceiverRole::Rover);
}

TEST_F(GnssReceivers, TheBaseRecordTellsHowTheRoversSettingsReachTheBase) {
  struct Case {
    const char* what;
    CSurveySettingsBlock settings;
    GpsBaseFlags flags;
    int stationIndex;
    int notes;
  };
  // The index 7 does not reach the record by itself: without m_useStationIndex the record holds
  // kNoStationIndex.
  const CSurveySettingsBlock single{.m_correctionFormat = CorrectionFormat::Rtcm31, .m_stationIndex = 7};
  CSurveySettingsBlock indexed = single;
  indexed.m_useStationIndex = true;
  CSurveySettingsBlock caster = single;
  caster.m_roverOptions = static_cast<int>(RoverNetworkMode::Vrs);
  // KeepVirtualBase is expected only in the two cases that carry this field.
  caster.m_reserved = true;
  caster.m_linkText = "caster.example";
  caster.m_linkValue = 2101;
  CSurveySettingsBlock noPort = caster;
  // Internet takes a port as well as an address: -1 drops that flag, though the address and the -1
  // are still recorded.
  noPort.m_linkValue = -1;
  CSurveySettingsBlock otherNetwork = single;
  otherNetwork.m_roverOptions = static_cast<int>(RoverNetworkMode::Imax);
  const Case cases[] = {
      {"a single base", single, {}, GnssBaseLink::kNoStationIndex, 0},
      {"its station index", indexed, {}, 7, 0},
      {"a virtual base over the internet, kept", caster,
       GpsBaseFlag::Internet | GpsBaseFlag::NetworkSolution | GpsBaseFlag::VirtualBase | GpsBaseFlag::KeepVirtualBase,
       GnssBaseLink::kNoStationIndex, 2},
      {"an address without a port", noPort,
       GpsBaseFlag::NetworkSolution | GpsBaseFlag::VirtualBase | GpsBaseFlag::KeepVirtualBase,
       GnssBaseLink::kNoStationIndex, 2},
      {"a network that is no virtual base", otherNetwork, GpsBaseFlag::NetworkSolution, GnssBaseLink::kNoStationIndex,
       0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // Without this the second case would fail, since a base that is already set is refused.
    gnss.ClearGnssSetup();
    ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "One"}, {}) &&
                gnss.SetGnssBaseAntenna(AntennaAt(1.6), AntennaMeasureType::Raw) &&
                gnss.SetGnssBase("Base", GnssBaseLinkFromSettings(test.settings), false));
    const CSurveyFileRecordGpsBase& base = *gnss.GetBaseRecord();
    EXPECT_EQ(base.m_BaseFlags, test.flags);
    EXPECT_EQ(base.m_Corrections, "RTCM 3.1");
    EXPECT_EQ(base.m_StationIndex, test.stationIndex);
    EXPECT_EQ(base.m_IpAddress, test.settings.m_linkText);
    EXPECT_EQ(base.m_IpPort, test.settings.m_linkValue);
    EXPECT_EQ(std::ssize(job.FindNotesOfRecord(base)), test.notes);
  }
}

class GnssReceiversByName : public rtk::test::ReceiverLibraryTest {
 protected:
  JobBuilder job;
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
};

// Brand and model texts come from the library, here "Test" and "T2" for model 2, while serial
// number and firmware are taken from the info passed in. A name that the library lacks gives no
// identity at all.
TEST_F(GnssReceiversByName, AReceiverIsRecordedUnderTheBrandAndModelThatTheLibraryGivesIt) {
  ASSERT_TRUE(Add("Rover", rtk::test::TestReceiver::kBrand, /*model=*/2));
  const CRtkReceiverInfo info{.m_serialNumber = "5001", .m_firmware = "4.2"};
  EXPECT_FALSE(FindGnssReceiverIdentity("Nobody", info)) << "not registered";

  const std::optional<GnssReceiverIdentity> rover = FindGnssReceiverIdentity("Rover", info);
  ASSERT_TRUE(rover);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver(*rover, {}));
  const auto receivers = job.GetRecordIndex().FindAll<CSurveyFileRecordGpsInstrument>();
  ASSERT_EQ(receivers.size(), 1U);
  EXPECT_EQ(receivers[0]->m_ProfileName, "Rover");
  EXPECT_EQ(receivers[0]->m_Brand, "Test");
  EXPECT_EQ(receivers[0]->m_Model, "T2");
  EXPECT_EQ(receivers[0]->m_SerialNumber, "5001");
  EXPECT_EQ(receivers[0]->m_Firmware, "4.2");
}

}  // namespace
}  // namespace corvane
