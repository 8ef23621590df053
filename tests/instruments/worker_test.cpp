#include "instruments/worker.h"

#include "framework/angles.h"
#include "instruments/instrument.h"
#include "instruments/library.h"
#include "instruments/messages.h"
#include "support/instruments/scripted_instrument.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using test::Eventually;
using test::FinishAsyncOperation;
using test::ScriptedState;

class Worker : public testing::Test {
 protected:
  Worker() { station.AimAt({1, 1.5, 25}); }

  void Hold(bool hold) {
    station.Change([&](ScriptedState& state) { state.m_holding = hold; });
  }
  void SetReachable(bool reachable) {
    station.Change([&](ScriptedState& state) { state.m_reachable = reachable; });
  }
  void StartEndlessShot() {
    const int shots = station.Count("Shoot");
    Hold(true);
    ASSERT_TRUE(iShotAsync(station, kShotEverything));
    ASSERT_TRUE(Eventually([&] { return station.Count("Shoot") > shots; }));
  }
  bool SeesContinuously(double distance) {
    return Eventually([&] { return iGetShotDataContinuous(station, shot) && shot.m_slopeDistance == distance; });
  }

  test::ScriptedInstrument station{test::ScriptedInstrument::Kind::Robotic};
  CShotData shot;
};

/// Stands in for the record-mode screen.
struct ShotReceiver : MessageTarget {
  ShotReceiver() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id == RecordShotMessage()) distances.push_back(message.wParam.As<const CShotData*>()->m_slopeDistance);
    return {};
  }

  std::vector<double> distances;
};

TEST_F(Worker, DeliversAShotEvenWhenItIsCollectedAtOnce) {
  ASSERT_TRUE(iShotAsync(station, kShotEverything));
  shot.m_flags = kShotAngles;
  ASSERT_TRUE(iGetShotData(station, shot));
  EXPECT_EQ(shot.m_horizontalAngle, 1);
  EXPECT_EQ(shot.m_slopeDistance, 25);
  EXPECT_EQ(shot.m_flags, kShotAngles);
  EXPECT_FALSE(iWaitingForAsyncOp(station));
}

TEST_F(Worker, NeverReportsAnEarlierShotAsTheResultOfALaterOne) {
  const std::function<void()> waysToFail[] = {
      [&] {
        station.QueueFailure(InstError::NoDistance);
        iShotAsync(station, kShotEverything);
      },
      [&] {
        StartEndlessShot();
        iCancelWait(station);
        Hold(false);
      },
      [&] {
        SetReachable(false);
        iShotAsync(station, kShotEverything);
      },
  };
  for (const auto& fail : waysToFail) {
    iShotAsync(station, kShotEverything);
    ASSERT_TRUE(iGetShotData(station, shot));
    fail();
    FinishAsyncOperation(station);
    EXPECT_FALSE(iGetShotData(station, shot)) << "way " << &fail - waysToFail;
  }
}

TEST_F(Worker, ForgetsItsPortErrorOnceThePortOpens) {
  SetReachable(false);
  iSearch(station);
  FinishAsyncOperation(station);
  EXPECT_EQ(iGetLastError(station), InstError::PortNotOpen);
  EXPECT_EQ(station.Count("Search"), 0);

  SetReachable(true);
  iRadioWait(station);
  FinishAsyncOperation(station);
  EXPECT_EQ(iGetLastError(station), InstError::None);
}

TEST_F(Worker, TurnsButNotIntoTheZenithLimit) {
  station.Change([](ScriptedState& state) { state.m_minimumZenith = 5 * kRadiansPerDegree; });
  EXPECT_FALSE(iTurnTo(station, 2, 357 * kRadiansPerDegree));
  EXPECT_EQ(iGetLastError(station), InstError::TooCloseToZenith);

  ASSERT_TRUE(iTurnTo(station, 2, 10 * kRadiansPerDegree));
  FinishAsyncOperation(station);
  EXPECT_EQ(iGetCircle(station), 2);

  station.SetCaps(InstCaps::CanTurn, 0);
  EXPECT_FALSE(iTurnTo(station, 3, 1));
}

TEST_F(Worker, ContinuousShotsFollowThePrismUntilCancelledAndThenGrowStale) {
  const test::FastClock clock(5);
  ASSERT_TRUE(iStartAutoLocAndWait(station));
  ASSERT_TRUE(iTakeAsyncShotContinuous(station, kShotEverything));
  EXPECT_TRUE(iGetAutoLockStatus(station));
  EXPECT_FALSE(iIsAsyncOpStopped(station));
  station.MovePrismTo({2, 1.4, 30});
  ASSERT_TRUE(SeesContinuously(30));
  EXPECT_EQ(shot.m_horizontalAngle, 2);

  EXPECT_TRUE(iCancelWait(station));
  iAsyncOpStopped(station);
  const int shots = station.Count("Shoot");
  Clock::Sleep(std::chrono::milliseconds(2100));
  EXPECT_FALSE(iGetShotDataContinuous(station, shot));
  EXPECT_EQ(station.Count("Shoot"), shots);
}

TEST_F(Worker, AFailedContinuousShotHidesTheGoodOneBeforeIt) {
  station.SetCaps(InstCaps::ContinuousShotIntervalMs, 3'600'000);
  iTakeAsyncShotContinuous(station, kShotEverything);
  ASSERT_TRUE(SeesContinuously(25));

  station.MovePrismTo({3, 1.5, 40});
  iMakeHappenNowAsyncShot(station);
  ASSERT_TRUE(Eventually([&] { return station.Count("Shoot") > 2; }));
  EXPECT_FALSE(iGetShotDataContinuous(station, shot));
}

TEST_F(Worker, ContinuousShotsCanBePausedAndResumed) {
  iTakeAsyncShotContinuous(station, kShotEverything);
  iPauseResumeAsyncShot(station, false);
  EXPECT_FALSE(iGetInstrument()->Worker().IsShootingContinuously());

  station.AimAt({1, 1.5, 60});
  iPauseResumeAsyncShot(station, true);
  EXPECT_TRUE(SeesContinuously(60));
}

TEST_F(Worker, RecordModeHandsEachShotToTheWindowUntilStopped) {
  ShotReceiver window;
  ASSERT_TRUE(iStartRecordMode(station, window.GetHandle()));
  station.PressMeasureKey({1, 1.5, 11});
  station.PressMeasureKey({2, 1.5, 22});
  ASSERT_TRUE(Eventually([&] { return window.distances.size() == 2; }));
  EXPECT_THAT(window.distances, testing::ElementsAre(11, 22));

  // The worker is now left waiting for this thread to take a third shot, which must not block the stop.
  station.PressMeasureKey({3, 1.5, 33});
  while (!station.State().m_keyedShots.empty()) Clock::Sleep(Clock::duration(1));
  EXPECT_TRUE(iStopRecordMode(station));
  EXPECT_FALSE(iWaitingForAsyncOp(station));
}

TEST_F(Worker, DeactivationEndsALongReadAndRecordMode) {
  StartEndlessShot();
  EXPECT_TRUE(iDeactivateInstrument(station));
  EXPECT_FALSE(iWaitingForAsyncOp(station));

  ASSERT_TRUE(iSetActiveInstrument(station.kName, false));
  iStartRecordMode(station, WindowHandle::None);
  EXPECT_TRUE(iDeleteRegisteredInstrument("SCRIPTED"));
  EXPECT_EQ(iGetActiveInstrumentName(), iGetDefaultInstrumentName());
}

TEST_F(Worker, ASuspendedInstrumentTakesItsShotOnceResumed) {
  CInstrument& instrument = *iGetInstrument();
  EXPECT_FALSE(Library().ResumeInstrument(instrument));
  ASSERT_TRUE(Library().SuspendInstrument(instrument));
  ASSERT_TRUE(iShotAsync(station, kShotEverything));
  EXPECT_EQ(station.Count("Shoot"), 0);
  EXPECT_TRUE(Library().ResumeInstrument(instrument));
  ASSERT_TRUE(iGetShotData(station, shot));
  EXPECT_EQ(shot.m_slopeDistance, 25);

  iDeactivateInstrument(station);
  EXPECT_FALSE(Library().SuspendInstrument(instrument));
}

TEST_F(Worker, ARequestToAnInactiveInstrumentFailsAtOnce) {
  iDeactivateInstrument(station);
  iShotAsync(station, kShotEverything);
  EXPECT_FALSE(iWaitingForAsyncOp(station));
  EXPECT_FALSE(iGetShotData(station, shot));
}

}  // namespace
}  // namespace instruments
