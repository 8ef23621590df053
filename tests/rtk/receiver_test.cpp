#include <thread>

#include "platform/system/clock.h"
#include "rtk/drivers/demo/demo_receiver.h"
#include "support/rtk/test_receiver.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kPositions = 1;

using Receivers = ReceiverLibraryTest;

ReceiverHandle ActivateDefault() {
  return rtkSetActiveInstrument(rtkGetDefaultInstrumentName());
}

/// Waits, in real time, until the cache has a result other than Failed.
template <class Read>
rtkReceiverError WaitForCache(Read read) {
  rtkReceiverError result = rtkReceiverError::Failed;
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

  CRtkSvOutputData satellites;
  ASSERT_EQ(rtkReturnSatInfo(demo, satellites), rtkReceiverError::Ok);
  EXPECT_TRUE(satellites.m_satellites.empty());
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
    const std::scoped_lock silent(receiver->m_wire);
    std::this_thread::sleep_for(platform::Clock::RealTime(6000ms));
    EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NoFreshData);
    EXPECT_EQ(position.m_error, rtkReceiverError::NoFreshData);
    EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::NoFreshData);
  }
  EXPECT_EQ(WaitForCache([&] {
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
  rtkChangeAsyncUpdateDataToUpdate(handle, kPositions);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(rtkReturnGpsPosition(handle, position), rtkReceiverError::Failed);
}

TEST_F(Receivers, ActivatingReadingAndDeactivatingRepeatedlyNeverHangs) {
  ::test::FastClock fast(50);
  ASSERT_TRUE(Add("A"));
  for (int round = 0; round < 20; ++round) {
    const ReceiverHandle handle = rtkSetActiveInstrument(round % 2 == 0 ? "A" : rtkGetDefaultInstrumentName());
    rtkChangeAsyncUpdateDataToUpdate(handle, kPositions | 2);
    CRtkPositionOutputData position;
    std::ignore = rtkReturnGpsPosition(handle, position);
    if (round % 3 == 0) Find("A")->m_answer = rtkReceiverError::NoResponseCheckConnection;
    ASSERT_TRUE(rtkDeactivateInstrument(handle));
    EXPECT_FALSE(rtkIsAsyncUpdateThreadRunning(handle));
  }
}

TEST_F(Receivers, AntennaAndSettingsSurviveARestart) {
  const ReceiverHandle demo = ActivateDefault();
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = 2.0;
  antenna.m_slantRadius = 0.1;
  antenna.m_verticalOffset = 0.05;
  ASSERT_EQ(rtkSetReceiverAntenna(demo, antenna), rtkReceiverError::Ok);
  EXPECT_NEAR(rtkGetGpsAntennaHt(demo), 2.0475, 1e-4);
  EXPECT_NEAR(antenna.ReducedHeight(), 2.0475, 1e-4);

  auto* receiver = static_cast<CRtkReceiver*>(const_cast<void*>(demo));
  ReceiverSettings settings = receiver->GetSettings();
  settings.m_setupType = 3;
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

  rtkDeactivateInstrument(again);
  EXPECT_EQ(antenna.ReducedHeight(), 0);
}

}  // namespace
}  // namespace rtk::test
