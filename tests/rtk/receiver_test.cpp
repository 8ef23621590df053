/*
 * Runs receivers through the library's handle functions and, where that is more direct, through
 * the driver classes: cached positions, the simulated base and rover, antennas, survey set-ups and
 * the answers of a bare driver. Tests on cached data activate a receiver, choose with a bit mask
 * what a background thread reads, and poll with WaitForCache, since the first call may come before
 * the first result. Tests on stored data restart or reinitialise the library and activate the
 * receiver again. The closing ReceiverBase tests build their receivers themselves and need no
 * library fixture.
 */
#include <array>
#include <cmath>
#include <numbers>
#include <thread>

#include "framework/settings/ini_file.h"
#include "platform/system/clock.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

// A bit in the mask that chooses what the background thread reads; other bits can be joined to it.
constexpr unsigned kPositions = 1;

using Receivers = ReceiverLibraryTest;

ReceiverHandle ActivateDefault() {
  return rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
}

/// Waits, in real time, until the cache has a result other than Failed.
template <class Read>
rtkReceiverError WaitForCache(Read read) {
  rtkReceiverError result = rtkReceiverError::Failed;
  // 500 attempts with 10 ms between them give up after about five seconds, so a cache that never
  // fills ends in Failed and not in a hang. Any other result, an error included, ends the wait at
  // once.
  for (int attempt = 0; attempt < 500 && result == rtkReceiverError::Failed; ++attempt) {
    result = read();
    if (result == rtkReceiverError::Failed) std::this_thread::sleep_for(10ms);
  }
  return result;
}

TEST_F(Receivers, TheSimulatedReceiverReportsItsAutonomousPositionFromTheCache) {
  const ReceiverHandle demo = ActivateDefault();
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(rtkOpenCom(demo), rtkReceiverError::Ok);
  CRtkReceiverInfo info;
  ASSERT_EQ(rtkGetReceiverInfo(demo, info), rtkReceiverError::Ok);
  EXPECT_EQ(info.m_serialNumber, "5555555555");
  EXPECT_EQ(info.m_capabilities, 7);

  rtkChangeAsyncUpdateDataToUpdate(demo, kPositions);
  unsigned mask = 0;
  ASSERT_EQ(rtkGetAsyncUpdateMode(demo, mask), rtkReceiverError::Ok);
  EXPECT_EQ(mask, kPositions);
  CRtkPositionOutputData position;
  ASSERT_EQ(WaitForCache([&] { return rtkReturnGpsPosition(demo, position); }), rtkReceiverError::Ok);
  EXPECT_EQ(position.m_position, CDemoReceiver::SimulatedPosition());
  EXPECT_EQ(position.m_solutionType, SolutionType::Autonomous);

  // Its figures agree: the satellites of the fix are those of its sky, above the horizon, and PDOP is the root sum
  // square of HDOP and VDOP.
  CRtkSvOutputData satellites;
  ASSERT_EQ(rtkReturnSatInfo(demo, satellites), rtkReceiverError::Ok);
  EXPECT_EQ(position.m_satellitesUsed, static_cast<int>(satellites.m_satellites.size()));
  EXPECT_EQ(satellites.m_satellitesUsed, position.m_satellitesUsed);
  EXPECT_GE(position.m_satellitesUsed, 4);
  for (const CSvInfo& satellite : satellites.m_satellites) {
    EXPECT_TRUE(satellite.m_used);
    // Zenith distance is 0 overhead and a quarter turn at the horizon; direction covers one full
    // turn, with 2 pi itself left out as it is the same as 0.
    EXPECT_GT(satellite.m_zenithDistance, 0);
    EXPECT_LT(satellite.m_zenithDistance, std::numbers::pi / 2);
    EXPECT_GE(satellite.m_direction, 0);
    EXPECT_LT(satellite.m_direction, 2 * std::numbers::pi);
  }
  EXPECT_NEAR(std::hypot(position.m_hdop, position.m_vdop), position.m_pdop, 1e-9);
}

TEST_F(Receivers, TheSimulatedRoverIsFixedOnTheBaseThatASimulatedReceiverWasSetUpAs) {
  // No call hands the base to the rover, so what ReceiverSet leaves behind must reach it through
  // state kept outside the two objects. Hence the order: the rover is asked once before there is a
  // base, then the base is set up, and InitializeRover comes after it.
  CDemoReceiver base("Base");
  CDemoReceiver rover("Rover");
  CRtkStatusOutputData status;
  ASSERT_EQ(rover.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  EXPECT_EQ(status.m_solutionType, SolutionType::Autonomous) << "alone it hears no base";
  EXPECT_FALSE(status.m_receivingCorrections);

  CRtkInputData input;
  // Latitude and longitude are in radians, here about 52 and 5 degrees. The 61.5 m is the height
  // of the mark; with the antenna 1.5 m above it the base broadcasts 63 m.
  input.m_basePosition = {0.9076, 0.0873, 61.5};
  input.m_baseAntenna.SetUnknownAntenna(1.5);
  CRtkPositionOutputData position;
  ASSERT_EQ(base.ReceiverSet(rtkReceiverMode::Base, input, position), rtkReceiverError::Ok);
  ASSERT_EQ(rover.InitializeRover(), rtkReceiverError::Ok);
  ASSERT_EQ(rover.ReturnReceiverStatus(status), rtkReceiverError::Ok);
  EXPECT_EQ(status.m_solutionType, SolutionType::Fixed);
  EXPECT_TRUE(status.m_receivingCorrections);
  EXPECT_EQ(status.m_receiverMode, rtkReceiverMode::Rover);
  EXPECT_EQ(status.m_basePosition.latitude, 0.9076) << "the base broadcasts from where it was set up";
  EXPECT_NEAR(status.m_basePosition.height, 63, 1e-9) << "at its antenna";
  EXPECT_LT(status.m_horizontalPrecision, 0.05);

  ASSERT_EQ(rover.TurnReceiverToOffMode(), rtkReceiverError::Ok);
  ASSERT_EQ(rover.ReturnGpsPosition(position), rtkReceiverError::Ok);
  EXPECT_EQ(position.m_solutionType, SolutionType::Autonomous);
}

/// Earth-centred coordinates on WGS 84, from the closed form of any geodesy text.
std::array<double, 3> EarthCentred(const LatLngHt& place) {
  constexpr double kSemiMajor = 6378137.0;
  constexpr double kFlattening = 1 / 298.257223563;
  // The square of the first eccentricity, about 0.00669. The calculation is written out here in
  // place of the library's own conversion, so that an error there cannot appear on both sides of
  // the comparison.
  const double eccentricity2 = kFlattening * (2 - kFlattening);
  const double primeVertical = kSemiMajor / std::sqrt(1 - eccentricity2 * std::pow(std::sin(place.latitude), 2));
  // Distance from the earth's axis, shared by x and y. The ellipsoid is flattened along the axis,
  // which is why z shortens the prime vertical radius by the factor 1 - eccentricity2 before the
  // height is added.
  const double across = (primeVertical + place.height) * std::cos(place.latitude);
  return {across * std::cos(place.longitude), across * std::sin(place.longitude),
          (primeVertical * (1 - eccentricity2) + place.height) * std::sin(place.latitude)};
}

// A rover set up over the base it hears gives the vector from the base's antenna to its own, as a real rover
// does: the mark it stands on lies the antenna's height below the vector's end.
TEST_F(Receivers, TheSimulatedRoversVectorEndsAtItsAntennaAboveTheMark) {
  constexpr double kRoverAntennaHeight = 1.8;
  CDemoReceiver rover("Rover");
  CAntenna antenna;
  antenna.SetUnknownAntenna(kRoverAntennaHeight);
  ASSERT_EQ(rover.SetReceiverAntenna(antenna), rtkReceiverError::Ok);
  CRtkInputData input;
  const LatLngHt broadcast = CDemoReceiver::HeardBasePosition();
  input.m_baseAntenna = CDemoReceiver::HeardBaseAntenna();
  // The broadcast position is that of the base's antenna, while the input wants the mark below it,
  // so the antenna's height is taken off.
  input.m_basePosition = {broadcast.latitude, broadcast.longitude,
                          broadcast.height - input.m_baseAntenna.m_measuredHeight};
  ASSERT_EQ(rover.RoverReceiverSet(input), rtkReceiverError::Ok);

  CRtkPositionOutputData position;
  ASSERT_EQ(rover.ReturnGpsPosition(position), rtkReceiverError::Ok);
  EXPECT_EQ(position.m_position, CDemoReceiver::SimulatedPosition()) << "the position stays at the mark";
  LatLngHt roverAntenna = CDemoReceiver::SimulatedPosition();
  roverAntenna.height += kRoverAntennaHeight;
  const std::array<double, 3> from = EarthCentred(broadcast);
  const std::array<double, 3> to = EarthCentred(roverAntenna);
  EXPECT_NEAR(position.m_baseline.m_delta.x, to[0] - from[0], 1e-4);
  EXPECT_NEAR(position.m_baseline.m_delta.y, to[1] - from[1], 1e-4);
  EXPECT_NEAR(position.m_baseline.m_delta.z, to[2] - from[2], 1e-4);

  // A height told afterwards, as the surveyor types one while the antenna stands: the vector stays, the mark moves.
  constexpr double kTypedHeight = 2.0;
  antenna.SetUnknownAntenna(kTypedHeight);
  ASSERT_EQ(rover.SetReceiverAntenna(antenna), rtkReceiverError::Ok);
  CRtkPositionOutputData typed;
  ASSERT_EQ(rover.ReturnGpsPosition(typed), rtkReceiverError::Ok);
  // The antenna stays 1.8 m above the old mark, so a told height of 2.0 m puts the mark 0.2 m
  // lower.
  EXPECT_NEAR(typed.m_position.height, roverAntenna.height - kTypedHeight, 1e-9);
  EXPECT_NEAR(typed.m_baseline.m_delta.z, position.m_baseline.m_delta.z, 1e-4);
}

TEST_F(Receivers, AReceiverThatNamesNoSystemsTracksGpsAlone) {
  const ReceiverHandle demo = ActivateDefault();
  ASSERT_NE(demo, nullptr);
  using Query = rtkReceiverError (*)(ReceiverHandle, unsigned&);
  // The three functions share one signature, so they run through one loop. The mask starts at 0
  // each time, so a function that answered Ok without writing it would be noticed. The value 1
  // stands for GPS, and 3 below adds GLONASS.
  for (const Query query :
       {Query{rtkGetSupportedSvTracking}, Query{rtkGetDefaultSvTracking}, Query{rtkGetSvTracking}}) {
    unsigned mask = 0;
    EXPECT_EQ(query(demo, mask), rtkReceiverError::Ok);
    EXPECT_EQ(mask, 1U);
    EXPECT_EQ(query(nullptr, mask), rtkReceiverError::NoReceiver);
  }
  EXPECT_EQ(rtkSetSvTracking(demo, 1), rtkReceiverError::Ok);
  EXPECT_EQ(rtkSetSvTracking(demo, 3), rtkReceiverError::NotSupported) << "GLONASS as well";
  EXPECT_EQ(rtkSetSvTracking(nullptr, 1), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkDisableSv(demo, rtkSvSystem::Gps, 12), rtkReceiverError::Ok);
  EXPECT_EQ(rtkEnableSv(demo, rtkSvSystem::Gps, 12), rtkReceiverError::Ok);
  EXPECT_EQ(rtkEnableAllSv(demo), rtkReceiverError::Ok);
  EXPECT_EQ(rtkEnableAllSv(nullptr), rtkReceiverError::NoReceiver);
}

TEST_F(Receivers, AStaleCachedPositionSaysSoInTheRecordAsWell) {
  ::test::FastClock fast;
  ASSERT_TRUE(Add("A"));
  const ReceiverHandle handle = rtkSetActiveInstrument("A");
  TestReceiver* receiver = Find("A");
  rtkChangeAsyncUpdateDataToUpdate(handle, kPositions);
  CRtkPositionOutputData position;
  ASSERT_EQ(WaitForCache([&] { return rtkReturnGpsPosition(handle, position); }), rtkReceiverError::Ok);

  {
    // Holding m_wire keeps the background thread from reading the receiver, so the cached position
    // ages. The end of this block lets the reads go on; without it the wait below would run out.
    const std::scoped_lock silent(receiver->m_wire);
    // This is 11 s on the library's clock, which RealTime turns into the shorter real wait that
    // suits the fast clock.
    std::this_thread::sleep_for(platform::Clock::RealTime(11000ms));
    EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NoFreshData);
    EXPECT_EQ(position.m_error, rtkReceiverError::NoFreshData);
    EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NoFreshData);
  }
  EXPECT_EQ(WaitForCache([&] {
              // WaitForCache ends on a result other than Failed, and the stale answer would end it
              // too early, so NoFreshData is turned into Failed until a new reading comes in.
              const rtkReceiverError result = rtkReturnGpsPosition(handle, position);
              return result == rtkReceiverError::NoFreshData ? rtkReceiverError::Failed : result;
            }),
            rtkReceiverError::Ok);
}

TEST_F(Receivers, AFailedReadIsCachedAsAFailure) {
  ASSERT_TRUE(Add("A"));
  const ReceiverHandle handle = rtkSetActiveInstrument("A");
  Find("A")->m_answer = rtkReceiverError::BadReply;
  // Without the cache the receiver's own answer comes through.
  CRtkPositionOutputData position;
  EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::BadReply);
  // From here on the caller sees Failed and not BadReply: the cache tells that the read failed,
  // not the driver's reason.
  rtkChangeAsyncUpdateDataToUpdate(handle, kPositions);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::Failed);
}

TEST_F(Receivers, ActivatingReadingLosingTheLinkAndDeactivatingRepeatedlyNeverHangs) {
  ::test::FastClock fast(50);
  ASSERT_TRUE(Add("A"));
  TestReceiver* a = Find("A");
  // Even rounds take A, odd ones the simulated receiver. In rounds 0, 4, 8, 12 and 16 A loses its
  // link and the thread is seen to end before deactivation; in rounds 6 and 18 the loss is not
  // waited for, so deactivation may meet the thread at whatever point it has reached.
  for (int round = 0; round < 20; ++round) {
    // A lost link that has been dealt with clears the flag; the driver sets it again for each connection.
    a->SetStopOnLostLink(true);
    a->m_answer = rtkReceiverError::Ok;
    const ReceiverHandle handle = rtkSetActiveInstrument(round % 2 == 0 ? "A" : rtkGetDefaultInstrumentName());
    ASSERT_NE(handle, nullptr);
    std::ignore = rtkOpenCom(handle);
    rtkChangeAsyncUpdateDataToUpdate(handle, kPositions | 2);
    CRtkPositionOutputData position;
    std::ignore = rtkReturnGpsPosition(handle, position);
    // Now and then the link is lost, and the thread ends before the receiver is let go.
    if (handle == a && round % 4 == 0) {
      a->m_answer = rtkReceiverError::NoResponseCheckConnection;
      ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return !rtkIsAsyncUpdateThreadRunning(handle); })) << round;
    } else if (round % 3 == 0) {
      a->m_answer = rtkReceiverError::NoResponseCheckConnection;
    }
    ASSERT_TRUE(rtkDeactivateInstrument(handle));
    EXPECT_FALSE(rtkIsAsyncUpdateThreadRunning(handle));
    EXPECT_FALSE(rtkPortIsOpen(handle));
  }
}

TEST_F(Receivers, TheSerialNumberBrandsTheAntennaAndIsKeptButNotForATemporaryReceiver) {
  ASSERT_TRUE(Add("R"));
  TestReceiver* registered = Find("R");
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->GetReceiverAntenna().m_brand, "R-serial");
  CAntenna pole;
  pole.m_name = "Manual";
  pole.m_measuredHeight = 1.5;
  ASSERT_EQ(registered->SetReceiverAntenna(pole), rtkReceiverError::Ok);
  registered->SetSerialNumber("R-2");
  EXPECT_EQ(registered->GetReceiverAntenna().m_brand, "R-2");
  rtkSaveInstrumentSettingsToIniFile();
  EXPECT_EQ(Stored("R", "SerialNumber"), "R-2");
  EXPECT_EQ(Stored("R", "AntennaBrand"), "R-2");
  EXPECT_EQ(Stored("R", "AntennaMeasured").toDouble(), 1.5) << "the rest of the antenna stays";

  TestReceiver temporary(CRtkReceiver::kTemporaryName);
  // The temporary receiver is given the same ini file, so the missing entries come from its name
  // and not from the lack of a file to write to. Its antenna's brand does change in memory.
  temporary.SetHeaderIni(registered->GetHeaderIni());
  temporary.SetSerialNumber("T-1");
  EXPECT_EQ(temporary.GetReceiverAntenna().m_brand, "T-1");
  rtkSaveInstrumentSettingsToIniFile();
  EXPECT_EQ(Stored(CRtkReceiver::kTemporaryName, "SerialNumber"), "(missing)");
  EXPECT_EQ(Stored(CRtkReceiver::kTemporaryName, "AntennaBrand"), "(missing)");
}

TEST_F(Receivers, AntennaAndSettingsSurviveARestart) {
  const ReceiverHandle demo = ActivateDefault();
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = 2.0;
  antenna.m_slantRadius = 0.1;
  antenna.m_verticalOffset = 0.05;
  ASSERT_EQ(rtkSetReceiverAntenna(demo, antenna), rtkReceiverError::Ok);
  // The height is measured along the slant to a point 0.1 m from the axis: the root of 2.0 squared
  // less 0.1 squared is 1.9975, and the vertical offset of 0.05 makes 2.0475.
  EXPECT_NEAR(rtkGetGpsAntennaHt(demo), 2.0475, 1e-4);
  EXPECT_NEAR(antenna.ReducedHeight(), 2.0475, 1e-4);

  auto* receiver = static_cast<CRtkReceiver*>(const_cast<void*>(demo));
  ReceiverSettings settings = receiver->GetSettings();
  settings.m_setupType = rtkSetupType::NetworkBase;
  settings.m_correctionFormat = CorrectionFormat::Qtr;
  settings.m_stationIndex = 12;
  receiver->SetSettings(settings);
  ASSERT_EQ(receiver->SaveSettings(), rtkReceiverError::Ok);
  rtkSaveInstrumentSettingsToIniFile();

  Restart();
  const ReceiverHandle again = ActivateDefault();
  CAntenna stored;
  ASSERT_EQ(rtkGetReceiverAntenna(again, stored), rtkReceiverError::Ok);
  EXPECT_EQ(stored, antenna);
  EXPECT_EQ(rtkCompareAntennas(again, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(rtkGetGpsAntennaHt(again), 2.0475, 1e-4);
  EXPECT_EQ(static_cast<const CRtkReceiver*>(again)->GetSettings(), settings);

  // ReducedHeight depends on there being an active receiver: the same antenna, with its fields
  // unchanged, gives 0 once this one is let go.
  rtkDeactivateInstrument(again);
  EXPECT_EQ(antenna.ReducedHeight(), 0);
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

using SurveySettings = ReceiverLibraryTest;

TEST_F(SurveySettings, EachGenericSetUpOfTheSimulatedReceiverSurvivesARestart) {
  struct Case {
    rtkSetupType setupType;
    int gpsMode;
    CorrectionFormat format;
  };
  for (const Case& c :
       {Case{rtkSetupType::Rover, 2, CorrectionFormat::Automatic}, Case{rtkSetupType::Base, 1, CorrectionFormat::Qtr},
        Case{rtkSetupType::NetworkRover, 2, CorrectionFormat::Automatic},
        Case{rtkSetupType::NetworkBase, 1, CorrectionFormat::Qtr}}) {
    SCOPED_TRACE(static_cast<int>(c.setupType));
    ReceiverHandle demo = ActivateDefault();
    CSurveySettingsBlock block;
    block.m_setupType = c.setupType;
    block.m_gpsMode = c.gpsMode;
    block.m_correctionFormat = c.format;
    block.m_useStationIndex = c.format == CorrectionFormat::Qtr;
    block.m_stationIndex = 17;
    block.m_casterBaseMountPoint = "MOUNT" + QString::number(static_cast<int>(c.setupType));
    ASSERT_EQ(rtkSetSurveySettings(demo, block), rtkReceiverError::Ok);

    // No save is asked for: setting the block and restarting must be enough to bring it to the
    // file. The handle from before the restart is replaced by activating again.
    Restart();
    demo = ActivateDefault();
    CSurveySettingsBlock stored;
    rtkGetSurveySettings(demo, stored);
    // The default receiver keeps the mode it started with.
    stored.m_gpsMode = c.gpsMode;
    EXPECT_EQ(stored, block);
    EXPECT_EQ(rtkGetSetupType(demo), c.setupType);
  }
}

TEST_F(SurveySettings, AStationIndexOutsideTheFormatsRangeChangesNothing) {
  const ReceiverHandle demo = ActivateDefault();
  CSurveySettingsBlock block;
  block.m_setupType = rtkSetupType::Base;
  block.m_useStationIndex = true;
  // The block is sent whole each time, so a refusal must keep back the format as well as the
  // index. After 32 is refused and 31 and 1023 are accepted, the last two are refused, and Rtcm23
  // with 1023, the last pair accepted, is what remains. 4096 is one more than the twelve bits of
  // an RTCM 3 station number can hold.
  for (const auto& [format, index, result] :
       {std::tuple{CorrectionFormat::Qtr, 32, rtkReceiverError::StationIndexOutOfRange},
        std::tuple{CorrectionFormat::Qtr, 31, rtkReceiverError::Ok},
        std::tuple{CorrectionFormat::Rtcm23, 1023, rtkReceiverError::Ok},
        std::tuple{CorrectionFormat::Rtcm31, 4096, rtkReceiverError::StationIndexOutOfRange},
        std::tuple{CorrectionFormat::Rtca, 0, rtkReceiverError::StationIndexOutOfRange}}) {
    block.m_correctionFormat = format;
    block.m_stationIndex = index;
    EXPECT_EQ(rtkSetSurveySettings(demo, block), result) << static_cast<int>(format) << " " << index;
  }
  CSurveySettingsBlock stored;
  rtkGetSurveySettings(demo, stored);
  EXPECT_EQ(stored.m_correctionFormat, CorrectionFormat::Rtcm23);
  EXPECT_EQ(stored.m_stationIndex, 1023);
}

TEST_F(SurveySettings, AReceiverWithoutALinkKeepsTheSettingsOnlyInMemory) {
  ASSERT_TRUE(Add("A"));
  const ReceiverHandle receiver = rtkSetActiveInstrument("A");
  constexpr int kTypeWithoutLink = 7;
  // Type 7 has no link behind it: the change is answered with Failed, and the receiver is left
  // with no link selected. The set-up then takes effect in memory, as the next queries show, but
  // does not reach the file, and Stored gives "(missing)" for the key. The backup settings do not
  // depend on the main link and are accepted.
  EXPECT_EQ(ReceiverLibrary().FindReceiver("A")->ChangeCurrentModem(kTypeWithoutLink), rtkReceiverError::Failed);
  CSurveySettingsBlock block;
  block.m_setupType = rtkSetupType::NetworkRover;
  EXPECT_EQ(rtkSetSurveySettings(receiver, block), rtkReceiverError::NoModemSelected);
  EXPECT_EQ(rtkGetSetupType(receiver), rtkSetupType::NetworkRover);
  EXPECT_TRUE(rtkIsNetworkRover(receiver));
  EXPECT_EQ(Stored("A", "SetupType"), "(missing)");
  EXPECT_EQ(rtkSetSurveySettings(receiver, block, RTKMODEM_SELECTION::Backup), rtkReceiverError::Ok);
  EXPECT_EQ(rtkSetSurveySettings(nullptr, block), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkGetSetupType(nullptr), rtkSetupType::Unset);
}

TEST_F(SurveySettings, DefaultsResetTheLinkAndTheAntenna) {
  const ReceiverHandle demo = ActivateDefault();
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = 1.5;
  antenna.m_verticalOffset = 0;
  ASSERT_EQ(rtkSetReceiverAntenna(demo, antenna), rtkReceiverError::Ok);
  rtkSetDefaultSettings(demo);
  EXPECT_EQ(rtkGetGpsAntennaHt(demo), 0);
  EXPECT_EQ(rtkGetDefaultModem(demo, rtkSetupType::Base), 0);
  EXPECT_EQ(rtkGetSetupTypeString(rtkSetupType::Rover), "Rover");
  EXPECT_EQ(rtkGetSetupTypeString(rtkSetupType::Base), "Base");
  EXPECT_EQ(rtkGetSetupTypeString(rtkSetupType::CorrectionServiceRover), "");
}

}  // namespace
}  // namespace rtk::test

namespace rtk::test {
namespace {

using Antennas = ReceiverLibraryTest;

TEST_F(Antennas, MarksAndDefaultsComeFromTheAntennaFile) {
  // Item 0 of the file's list is the phase centre, index -1.
  EXPECT_EQ(rtkGetAntennaMeasureMarkName("Manual", 0), "Bottom of mount");
  EXPECT_EQ(rtkGetAntennaMeasureMarkName("Manual", 1), "Slant measure mark");
  // Mark indices run one below the file's items, so index 1 is the third item. The marks beyond
  // the phase centre are 0 and 1; 2 and -2 fall outside the list and give an empty name, as an
  // unknown antenna does.
  EXPECT_EQ(rtkGetAntennaMeasureMarkName("Manual", 2), "");
  EXPECT_EQ(rtkGetAntennaMeasureMarkName("Manual", -2), "");
  EXPECT_EQ(rtkGetAntennaMeasureMarkName("No such antenna", 0), "");

  const ReceiverHandle demo = ActivateDefault();
  CAntenna antenna;
  antenna.m_name = "No such antenna";
  // An antenna without a name is refused. The default parameters then replace the unknown name and
  // take the receiver's serial number as the brand, which is what the match check looks at:
  // another brand gives AntennaMismatch.
  ASSERT_EQ(rtkSetReceiverAntenna(demo, CAntenna()), rtkReceiverError::AntennaNotSet);
  rtkGetDefaultAntennaParameters(demo, antenna);
  EXPECT_EQ(antenna.m_name, "Manual");
  EXPECT_EQ(antenna.m_measuredHeight, 0.0);
  EXPECT_EQ(antenna.m_brand, "5555555555");
  EXPECT_EQ(rtkVerifyRxAndAntennaMatch(demo, antenna), rtkReceiverError::Ok);
  antenna.m_brand = "someone else's";
  EXPECT_EQ(rtkVerifyRxAndAntennaMatch(demo, antenna), rtkReceiverError::AntennaMismatch);
}

TEST_F(Antennas, AStoredMarkBelowThePhaseCentreIsTakenAsThePhaseCentre) {
  const ReceiverHandle demo = ActivateDefault();
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = 1.2;
  antenna.m_verticalOffset = 0;
  ASSERT_EQ(rtkSetReceiverAntenna(demo, antenna), rtkReceiverError::Ok);
  rtkSaveInstrumentSettingsToIniFile();
  // The library is shut down before the file is edited, so that the change is neither overwritten
  // nor overlooked: the new start reads -5 from the file. That is below the phase centre's index
  // of -1, and reading falls back to the phase centre while the height of 1.2 m is kept.
  rtkShutdownRtkDll();
  CIniFile file("Receivers.ini");
  ASSERT_TRUE(file.Open());
  file.WriteInt(CInstHeader::SectionName(rtkGetDefaultInstrumentName()), "AntennaMeasureToMark", -5);
  ASSERT_TRUE(file.Close());

  rtkInitializeDLL();
  CAntenna stored;
  ASSERT_EQ(rtkGetReceiverAntenna(ActivateDefault(), stored), rtkReceiverError::Ok);
  EXPECT_EQ(stored.m_measureToIndex, CAntenna::kPhaseCentre);
  EXPECT_EQ(stored.m_measuredHeight, 1.2);
}

TEST_F(Antennas, RtcmCorrectionsDelayTheBaseAntenna) {
  TestReceiver rover("Rover");
  // The handle functions take the pointer as a CRtkReceiver, so it is converted to that class
  // before it becomes a void pointer; going straight from TestReceiver would give another address
  // if the two did not share one.
  const auto handle = static_cast<ReceiverHandle>(static_cast<CRtkReceiver*>(&rover));
  ReceiverSettings settings = rover.GetSettings();
  settings.m_gpsMode = 1;
  for (const auto& [format, delay] :
       {std::pair{CorrectionFormat::Qtr, 0U}, std::pair{CorrectionFormat::Rtcm31, 12000U},
        std::pair{CorrectionFormat::Rtcm32, 12000U}, std::pair{CorrectionFormat::Velm, 0U}}) {
    settings.m_correctionFormat = format;
    rover.SetSettings(settings);
    EXPECT_EQ(rtkGetCorrectionFormat(handle), format);
    EXPECT_EQ(rtkGetBaseAntennaDelay(handle), delay) << static_cast<int>(format);
  }
  // A rover that detects the format has none until it is found.
  settings.m_gpsMode = 2;
  settings.m_correctionFormat = CorrectionFormat::Automatic;
  rover.SetSettings(settings);
  EXPECT_EQ(rtkGetCorrectionFormat(handle), CorrectionFormat::Unset);
  // The simulated receiver hears its base's antenna at once, whatever the format.
  const ReceiverHandle demo = ActivateDefault();
  EXPECT_EQ(rtkGetCorrectionFormat(demo), CorrectionFormat::Rtcm30);
  EXPECT_EQ(rtkGetBaseAntennaDelay(demo), 0U);
  EXPECT_EQ(rtkGetBaseAntennaDelay(nullptr), 60U);
  EXPECT_EQ(rtkGetCorrectionFormat(nullptr), CorrectionFormat::Unset);
}

TEST(ReceiverBase, ARoverOnANetworkLinkUsesTheFormatFoundOnTheLink) {
  constexpr int kNetworkLinkType = 29;
  constexpr unsigned kNetworkRoverLink = 4;
  struct NetworkReceiver : TestReceiver {
    NetworkReceiver() : TestReceiver("Network") {}
    // Link type 29 alone claims the network rover capability, so changing m_currentDataModem below
    // switches between a network link and a radio link.
    [[nodiscard]] unsigned GetModemCaps(int type) const override {
      return type == kNetworkLinkType ? kNetworkRoverLink : 0;
    }
  } receiver;
  ReceiverSettings settings = receiver.GetSettings();
  settings.m_correctionFormat = CorrectionFormat::Rtcm31;
  settings.m_currentDataModem = kNetworkLinkType;
  receiver.SetSettings(settings);
  // The format found on the link is kept apart from the one in the settings. With a network link
  // the rover uses Rtcm32; as a base (mode 1), or on link type 0, the receiver returns to the
  // Rtcm31 set, though the found format has not been withdrawn.
  receiver.SetNetworkCorrectionFormat(CorrectionFormat::Rtcm32);
  EXPECT_EQ(receiver.GetCorrectionFormat(), CorrectionFormat::Rtcm32);

  settings.m_gpsMode = 1;
  receiver.SetSettings(settings);
  EXPECT_EQ(receiver.GetCorrectionFormat(), CorrectionFormat::Rtcm31) << "a base sends its own";
  settings.m_gpsMode = 2;
  settings.m_currentDataModem = 0;
  receiver.SetSettings(settings);
  EXPECT_EQ(receiver.GetCorrectionFormat(), CorrectionFormat::Rtcm31) << "a radio link carries the format set";
}

TEST(ReceiverBase, ADriverOfItsOwnOperationsAloneIsRefusedWhatOnlyOtherReceiversDo) {
  TestReceiver receiver("Bare");
  std::vector<CRxFileInfo> files;
  std::vector<CAlertsContact> contacts;
  CEmailSettings email;
  QString password;
  QByteArray bytes("left over");
  // The braced list makes the calls in order before the loop starts, so the array has been through
  // ReadPortBytes when it is checked below. It held text beforehand to show that a refused read
  // empties it and does not leave old bytes for the caller.
  for (const rtkReceiverError answer :
       {receiver.GetListOfRxFiles(files), receiver.DownloadFile("a.dat"), receiver.DeleteFile("a.dat"),
        receiver.GetAlertsContacts(contacts), receiver.GetEmailSettings(email), receiver.CheckAntiTheftAvailable(),
        receiver.EnableAntiTheft("secret"), receiver.GetAntiTheftPassword(password),
        receiver.StartNvqQuickStart(0.8, 0.2, 100, CAntenna()), receiver.CheckReceiverOption(),
        receiver.EnableGgaOutput(true, 0), receiver.ReadPortBytes(bytes, 100ms), receiver.PrepareCurrentModem()}) {
    EXPECT_EQ(answer, rtkReceiverError::NotSupported);
  }
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_FALSE(receiver.ToggleElectronLevelBubble(true));
  EXPECT_EQ(receiver.HandlePacket(CCorrectionDataBlock{}), 1);
  bool flag = false;
  EXPECT_EQ(receiver.ReservedFlagQuery(flag), rtkReceiverError::Ok);
  EXPECT_TRUE(flag);
  EXPECT_EQ(receiver.ResetAction1(), rtkReceiverError::Ok);
}

TEST(ReceiverBase, TheDataModemsPortStartsAgainAtItsFirstLineAndAStrangeSensitivityReadsAsTheMiddleOne) {
  struct LineReceiver : TestReceiver {
    LineReceiver() : TestReceiver("Line") {}
    // Records what the base class sends to the line instead of touching a port. ResetModemPortBaud
    // keeps the stored port 2 and parity 1 but asks for 9600 in place of the stored 38400.
    rtkReceiverError SetPortBaudRate(int port, int baudRate, int parity) override {
      m_line = {port, baudRate, parity};
      return rtkReceiverError::Ok;
    }
    std::array<int, 3> m_line{};
  } receiver;
  ModemSettings modem;
  modem.m_port = 2;
  modem.m_baudRate = 38400;
  modem.m_parity = 1;
  receiver.SetModemSettings(modem);
  EXPECT_EQ(receiver.ResetModemPortBaud(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_line, (std::array{2, 9600, 1}));

  // 0 and 4, the ends of the range, come back unchanged; 5 and -1 lie just outside it and read as
  // 2, the middle, and not as the nearest end.
  for (const auto& [stored, read] : {std::pair{0, 0}, std::pair{4, 4}, std::pair{5, 2}, std::pair{-1, 2}}) {
    receiver.SetRadioSensitivity(stored);
    EXPECT_EQ(receiver.GetRadioSensitivity(), read) << stored;
  }
}

}  // namespace
}  // namespace rtk::test
