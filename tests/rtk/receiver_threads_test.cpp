#include <list>
#include <thread>

#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"
#include "support/window_pauses.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using ::test::Surveyor;

constexpr auto kSatellites = UpdateMask::Satellites;

/// A receiver whose satellites, post-processing state and fixed solutions a test sets, and which can be made to
/// hang in the middle of a read.
struct BusyReceiver : TestReceiver {
  explicit BusyReceiver(std::uint32_t caps = 0) : TestReceiver("Busy"), m_caps(caps) {}

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return static_cast<std::uint32_t>(query) == m_caps ? 1 : 0;
  }

  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    const std::scoped_lock wire(m_wire);
    ++m_positionsRead;
    position.InitData();
    position.m_error = rtkReceiverError::Ok;
    position.m_position = {0.8, 0.15, 300};
    position.m_solutionType = SolutionType::Fixed;
    position.m_horizontalPrecision = 0.01;
    position.m_verticalPrecision = 0.02;
    return rtkReceiverError::Ok;
  }

  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override {
    const std::scoped_lock wire(m_wire);
    ++m_satelliteReads;
    satellites = {};
    satellites.m_error = rtkReceiverError::Ok;
    satellites.AddSatellite({.m_number = 12, .m_used = true});
    satellites.m_satelliteCount = 1;
    return rtkReceiverError::Ok;
  }

  rtkReceiverError ReturnPostProcessStatus(CRtkStatusOutputData& status) override {
    status.InitData();
    status.m_error = rtkReceiverError::Ok;
    status.m_logging = true;
    status.m_loggedEpochs = ++m_epochs;
    return rtkReceiverError::Ok;
  }

  std::uint32_t m_caps;
  std::atomic<int> m_satelliteReads = 0;
  std::atomic<int> m_epochs = 0;
};

using UpdateThread = ReceiverLibraryTest;

TEST_F(UpdateThread, CachedSatellitesAreReadWithoutWaitingForTheReceiver) {
  BusyReceiver receiver;
  CRtkSvOutputData satellites;
  ASSERT_EQ(rtkReturnSatInfo(&receiver, satellites), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_satelliteReads, 1) << "without the thread the receiver is asked";

  ASSERT_EQ(receiver.StartAsyncUpdate(kSatellites), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnSatInfo(&receiver, satellites) == rtkReceiverError::Ok; }));
  {
    // The receiver hangs in the middle of a read; the cache answers all the same.
    const std::scoped_lock silent(receiver.m_wire);
    const int reads = receiver.m_satelliteReads;
    for (int i = 0; i < 5; ++i) {
      satellites = {};
      ASSERT_EQ(rtkReturnSatInfo(&receiver, satellites), rtkReceiverError::Ok);
      ASSERT_EQ(satellites.m_satellites.size(), 1U);
      EXPECT_EQ(satellites.m_satellites.front().m_number, 12);
    }
    EXPECT_LE(receiver.m_satelliteReads - reads, 1);
  }
  receiver.ChangeAsyncUpdateDataToUpdate(UpdateMask::Position);
  EXPECT_EQ(rtkReturnSatInfo(&receiver, satellites), rtkReceiverError::Ok);
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  EXPECT_EQ(rtkReturnSatInfo(nullptr, satellites), rtkReceiverError::NoReceiver);
}

TEST_F(UpdateThread, ThePostProcessingStatusComesFromTheCacheWhenTheThreadKeepsIt) {
  BusyReceiver receiver;
  CRtkStatusOutputData status;
  ASSERT_EQ(rtkReturnPostProcessStatus(&receiver, status), rtkReceiverError::Ok);
  EXPECT_EQ(status.m_loggedEpochs, 1);

  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::PostProcessingStatus), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] {
    return rtkReturnPostProcessStatus(&receiver, status) == rtkReceiverError::Ok && status.m_loggedEpochs > 1;
  }));
  EXPECT_TRUE(status.m_logging);
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);

  TestReceiver plain("Plain");
  EXPECT_EQ(rtkReturnPostProcessStatus(&plain, status), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkReturnPostProcessStatus(nullptr, status), rtkReceiverError::NoReceiver);
}

TEST_F(UpdateThread, AReceiverThatSaysWhenItHasDataHasNoneInBetween) {
  ::test::FastClock fast;
  BusyReceiver receiver(static_cast<std::uint32_t>(rtkReceiverCaps::UpdatesOnDataReady));
  ASSERT_EQ(receiver.StartAsyncUpdate(kSatellites), rtkReceiverError::Ok);
  CRtkSvOutputData satellites;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnSatInfo(&receiver, satellites) == rtkReceiverError::Ok; }));
  ASSERT_TRUE(Surveyor::WaitUntil(
      [&] { return rtkReturnSatInfo(&receiver, satellites) == rtkReceiverError::NoFreshData; }, 5s));
  const int reads = receiver.m_satelliteReads;
  receiver.SignalDataReady();
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnSatInfo(&receiver, satellites) == rtkReceiverError::Ok; }));
  EXPECT_GT(receiver.m_satelliteReads, reads);
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
}

TEST_F(UpdateThread, StartingStatusUpdatesWhileAReceiverIsActiveAsksTheDriverForTheStatusAgain) {
  struct StatusReceiver : BusyReceiver {
    using CRtkReceiver::TakeStatusOutputRequest;
  } receiver;
  EXPECT_TRUE(receiver.TakeStatusOutputRequest()) << "asked for from the start";
  EXPECT_FALSE(receiver.TakeStatusOutputRequest());

  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::Status), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver.TakeStatusOutputRequest()) << "no receiver is active";
  ASSERT_NE(rtkSetActiveInstrument(rtkGetDefaultInstrumentName()), nullptr);
  ASSERT_EQ(receiver.StartAsyncUpdate(kSatellites), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver.TakeStatusOutputRequest()) << "the status is not among the updates";
  ASSERT_EQ(receiver.StartAsyncUpdate(static_cast<UpdateMask>(static_cast<unsigned>(UpdateMask::Status) |
                                                              static_cast<unsigned>(kSatellites))),
            rtkReceiverError::Ok);
  EXPECT_TRUE(receiver.TakeStatusOutputRequest());
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
}

TEST_F(UpdateThread, TheCachedPositionCarriesTheAverageOnceFourSolutionsAreAveraged) {
  ::test::FastClock fast;
  BusyReceiver receiver;
  CRtkInputData base;
  base.m_basePosition = {0.8001, 0.1501, 290};
  base.m_baseAntenna.m_name = "Manual";
  base.m_baseAntenna.m_measuredHeight = 2;
  base.m_baseAntenna.m_verticalOffset = 0;
  rtkRoverReceiverSetVariables(&receiver, base);
  receiver.StartAveraging();
  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::Position), rtkReceiverError::Ok);

  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.GetPositionAverage().count >= 4; }));
  CRtkPositionOutputData position;
  ASSERT_TRUE(Surveyor::WaitUntil([&] {
    return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Ok && position.m_baseline.IsBaselineValid();
  }));
  EXPECT_NEAR(position.m_position.latitude, 0.8, 1e-12);
  EXPECT_NEAR(position.m_position.height, 300, 1e-9);
  EXPECT_LE(position.m_horizontalPrecision, 0.01) << "the confidence of the mean";
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  receiver.StopAveraging();
  EXPECT_FALSE(receiver.IsAveraging());
}

TEST_F(UpdateThread, AveragingAsksTheReceiverOnlyWhileNoOtherCallerTalksToIt) {
  ::test::FastClock fast;
  BusyReceiver receiver;
  receiver.StartAveraging();
  // Nothing but the averaging asks the receiver.
  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::None), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_positionsRead > 0; }));
  {
    // An export that holds the library lock has the receiver's port to itself.
    const std::scoped_lock exchange(ReceiverLibrary().LibraryLock());
    const int reads = receiver.m_positionsRead;
    std::this_thread::sleep_for(platform::Clock::RealTime(3000ms));
    EXPECT_EQ(receiver.m_positionsRead, reads);
  }
  const int reads = receiver.m_positionsRead;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_positionsRead > reads; }));
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  receiver.StopAveraging();
}

/// A receiver whose service steps a test scripts.
struct ServicedReceiver : TestReceiver {
  ServicedReceiver() : TestReceiver("Serviced") {}

  using CRtkReceiver::SetBackgroundService;
  using CRtkReceiver::SetStopOnLostLink;
  using CRtkReceiver::SetStreamingLink;

  int PollConnection() override { return ++m_polls >= m_pollsUntilLost ? 1 : 0; }
  int WorkerStep() override { return ++m_workerSteps >= m_workerStepsUntilDone ? 0 : 1; }
  int WaitStep() override {
    ++m_waitSteps;
    return m_waitStepEnds ? 1 : 0;
  }
  int WaitFinish() override {
    ++m_waitFinishes;
    return 0;
  }
  int BeforeStopWait() override {
    ++m_beforeStops;
    return 0;
  }
  void ResetConnectionState() override { ++m_connectionResets; }

  std::atomic<int> m_polls = 0;
  int m_pollsUntilLost = 1'000'000;
  std::atomic<int> m_workerSteps = 0;
  int m_workerStepsUntilDone = 1'000'000;
  std::atomic<int> m_waitSteps = 0;
  std::atomic<bool> m_waitStepEnds = false;
  std::atomic<int> m_waitFinishes = 0;
  std::atomic<int> m_beforeStops = 0;
  std::atomic<int> m_connectionResets = 0;
};

using ServiceThreads = ReceiverLibraryTest;

TEST_F(ServiceThreads, ThePollThreadTellsTheSurveyorWhenTheConnectionIsLost) {
  ::test::FastClock fast;
  Surveyor surveyor;
  ServicedReceiver receiver;
  receiver.m_pollsUntilLost = 3;
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.StartPollThread(), rtkReceiverError::ThreadNotStarted) << "it runs already";
  surveyor.ExpectMessage("connection to the receiver was lost");
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !receiver.IsPollThreadRunning(); }));
  EXPECT_EQ(receiver.m_polls, 3);
  EXPECT_EQ(receiver.m_opened, 1) << "the thread opens the port first";
  EXPECT_EQ(receiver.m_connectionResets, 1);

  // Started again, it polls until it is stopped, and then tells nobody.
  receiver.m_pollsUntilLost = 1'000'000;
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_polls > 5; }));
  ASSERT_EQ(receiver.StopPollThread(), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver.IsPollThreadRunning());
}

TEST_F(ServiceThreads, StoppingThePollThreadWhileItTellsOfALostConnectionLetsTheSurveyorAnswer) {
  struct ReportingReceiver : ServicedReceiver {
    void ResetConnectionState() override { m_reporting = true; }
    std::atomic<bool> m_reporting = false;
  } receiver;
  Surveyor surveyor;
  receiver.m_pollsUntilLost = 1;
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  // Waited for without serving the thread's question, as the program stops its threads.
  const platform::Deadline deadline(5s);
  while (!receiver.m_reporting && !deadline.HasPassed()) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(receiver.m_reporting);

  surveyor.ExpectMessage("connection to the receiver was lost");
  const ::test::ProcessStopwatch started;
  ASSERT_EQ(receiver.StopPollThread(), rtkReceiverError::Ok);
  EXPECT_LT(started.Elapsed(), kThreadStopLimit);
  EXPECT_FALSE(receiver.IsPollThreadRunning());
}

TEST_F(ServiceThreads, AThreadThatDoesNotEndIsGivenUpAtTheStopLimit) {
  ::test::FastClock fast(100);
  // Each run's own, kept until the program ends, as the thread that is given up still ends into them.
  struct Stuck {
    std::atomic<bool> m_release = false;
    ServiceThread m_thread;
  };
  static std::list<Stuck> runs;
  Stuck& stuck = runs.emplace_back();
  ASSERT_TRUE(stuck.m_thread.Start([&stuck] {
    while (!stuck.m_release) std::this_thread::sleep_for(1ms);
  }));
  const platform::Stopwatch watch;
  EXPECT_FALSE(stuck.m_thread.Stop());
  EXPECT_GE(watch.Elapsed(), kThreadStopLimit);
  EXPECT_FALSE(stuck.m_thread.IsSet());
  stuck.m_release = true;
}

TEST_F(ServiceThreads, WhileTheWorkerRunsTheUpdateThreadLeavesTheReceiverAlone) {
  ::test::FastClock fast;
  ServicedReceiver receiver;
  ASSERT_EQ(receiver.StartWorker(), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_workerSteps > 0; }));
  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::Position), rtkReceiverError::Ok);
  CRtkPositionOutputData position;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Busy; }));
  EXPECT_EQ(receiver.m_positionsRead, 0);

  {
    // A worker that cannot have the receiver takes no step.
    const std::scoped_lock held(receiver.ReceiverLock());
    const int steps = receiver.m_workerSteps;
    std::this_thread::sleep_for(platform::Clock::RealTime(1000ms));
    EXPECT_EQ(receiver.m_workerSteps, steps);
  }
  // A step that answers 0 ends the worker, and the receiver is read again.
  receiver.m_workerStepsUntilDone = receiver.m_workerSteps + 1;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !receiver.IsWorkerRunning(); }));
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Ok; }));
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
}

TEST_F(ServiceThreads, TheWaitThreadStepsUntilItIsStoppedOrAStepEndsIt) {
  ::test::FastClock fast;
  ServicedReceiver receiver;
  receiver.SetBackgroundService(true);
  ASSERT_EQ(receiver.StartWaitThread(), rtkReceiverError::Ok);
  EXPECT_TRUE(receiver.IsWorkerRunning()) << "a background service runs the worker beside it";
  EXPECT_EQ(receiver.StartWaitThread(), rtkReceiverError::ThreadNotStarted);
  EXPECT_FALSE(receiver.EnsureWaitThread()) << "both run";
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_waitSteps > 3; }));
  ASSERT_EQ(receiver.StopWaitThread(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_beforeStops, 1);
  EXPECT_EQ(receiver.m_waitFinishes, 1);
  EXPECT_FALSE(receiver.IsWaitThreadRunning());
  ASSERT_EQ(receiver.StopWorker(), rtkReceiverError::Ok);

  // A step that ends the thread leaves it set until it is stopped, which then does not wait.
  receiver.SetBackgroundService(false);
  receiver.m_waitStepEnds = true;
  receiver.m_waitSteps = 0;
  ASSERT_EQ(receiver.StartWaitThread(), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return receiver.m_waitSteps > 0; }));
  std::this_thread::sleep_for(platform::Clock::RealTime(100ms));
  EXPECT_EQ(receiver.m_waitSteps, 1);
  EXPECT_TRUE(receiver.IsWaitThreadRunning());
  ASSERT_EQ(receiver.StopWaitThread(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_waitFinishes, 1) << "it had ended";
  EXPECT_FALSE(receiver.IsWaitThreadRunning());
}

/// Opens and closes the library's port as receivers do, on a receiver that needs none.
struct StreamingReceiver : ServicedReceiver {
  StreamingReceiver() { SetStreamingLink(true); }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::NeedsNoPort ? 1 : 0;
  }
  rtkReceiverError OpenPort(bool quiet) override { return CRtkReceiver::OpenPort(quiet); }
  rtkReceiverError CloseCom() override { return CRtkReceiver::CloseCom(); }
  [[nodiscard]] bool PortIsOpen() const override { return CRtkReceiver::PortIsOpen(); }
};

TEST_F(ServiceThreads, AStreamingReceiversPortRunsTheWaitThreadAndClosingAllLinksStopsEveryThread) {
  ::test::FastClock fast;
  StreamingReceiver receiver;
  ASSERT_EQ(receiver.OpenPort(true), rtkReceiverError::Ok);
  EXPECT_TRUE(receiver.IsWaitThreadRunning());
  // It needs no port, so there is none to close.
  std::ignore = receiver.CloseCom();
  EXPECT_FALSE(receiver.IsWaitThreadRunning());

  ASSERT_EQ(receiver.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_EQ(receiver.StartWorker(), rtkReceiverError::Ok);
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  EXPECT_TRUE(receiver.CloseAllLinks());
  EXPECT_FALSE(receiver.IsWaitThreadRunning() || receiver.IsWorkerRunning() || receiver.IsPollThreadRunning());
}

TEST_F(ServiceThreads, AFailedReadOnALostLinkEndsTheUpdateThreadAndClosesThePort) {
  ServicedReceiver receiver;
  receiver.SetStopOnLostLink(true);
  ASSERT_EQ(receiver.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::Position), rtkReceiverError::Ok);
  CRtkPositionOutputData position;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Ok; }));
  receiver.m_answer = rtkReceiverError::NoResponseCheckConnection;
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return !rtkIsAsyncUpdateThreadRunning(&receiver); }));
  EXPECT_FALSE(receiver.PortIsOpen());
  EXPECT_EQ(receiver.GetUpdateMask(), UpdateMask::None);
  EXPECT_EQ(receiver.m_connectionResets, 0);
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_connectionResets, 1) << "the loss is dealt with when the thread is stopped";
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  EXPECT_EQ(receiver.m_connectionResets, 1);

  // Without the flag a failed read is only cached as such.
  receiver.m_answer = rtkReceiverError::Ok;
  ASSERT_EQ(receiver.OpenPort(true), rtkReceiverError::Ok);
  ASSERT_EQ(receiver.StartAsyncUpdate(UpdateMask::Position), rtkReceiverError::Ok);
  ASSERT_TRUE(Surveyor::WaitUntil([&] { return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Ok; }));
  receiver.m_answer = rtkReceiverError::NoResponseCheckConnection;
  ASSERT_TRUE(
      Surveyor::WaitUntil([&] { return rtkReturnGpsPosition(&receiver, position) == rtkReceiverError::Failed; }));
  EXPECT_TRUE(rtkIsAsyncUpdateThreadRunning(&receiver));
  ASSERT_TRUE(receiver.PortIsOpen()) << "a failed read alone keeps the port";
  ASSERT_EQ(receiver.StopAsyncUpdate(), rtkReceiverError::Ok);
  EXPECT_FALSE(receiver.PortIsOpen()) << "stopping the updates lets the port go";
}

TEST_F(ServiceThreads, AModeChangeStopsThePollThreadFirstWhereTheReceiverAsks) {
  struct PolledReceiver : ServicedReceiver {
    [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
      return query == rtkReceiverCaps::StopsPollBeforeModeChange && m_stopsPoll ? 1 : 0;
    }
    bool m_stopsPoll = true;
  } receiver;
  receiver.m_portFails = true;
  CRtkInputData input;
  CRtkPositionOutputData position;
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  EXPECT_EQ(rtkReceiverSet(&receiver, rtkReceiverMode::Rover, input, position), rtkReceiverError::PortNotOpened);
  EXPECT_FALSE(receiver.IsPollThreadRunning()) << "stopped although the port then failed";

  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  EXPECT_EQ(rtkConfigurePostProcessReceiver(&receiver, input), rtkReceiverError::PortNotOpened);
  EXPECT_FALSE(receiver.IsPollThreadRunning());

  receiver.m_stopsPoll = false;
  ASSERT_EQ(receiver.StartPollThread(), rtkReceiverError::Ok);
  EXPECT_EQ(rtkReceiverSet(&receiver, rtkReceiverMode::Rover, input, position), rtkReceiverError::PortNotOpened);
  EXPECT_TRUE(receiver.IsPollThreadRunning());
  ASSERT_EQ(receiver.StopPollThread(), rtkReceiverError::Ok);
}

}  // namespace
}  // namespace rtk::test
