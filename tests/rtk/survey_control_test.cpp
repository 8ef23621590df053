/*
 * Drives the library's rtk functions for collection, mode changes and instrument switching against
 * a receiver double that records what reaches it. Calls go in through m_handle and their effects
 * are read from the double's public fields through m_rover. Within a test the steps share that one
 * receiver, so flags left by an earlier step carry over until they are set again. Null handles are
 * tried beside the real one to pin down the answers a caller gets without a receiver.
 */
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using framework::DialogResult;

/// A receiver whose own logging goes with every data collection, as some boards log beside the program.
class LoggingRover : public TestReceiver {
 public:
  static constexpr int kBrand = 53;

  explicit LoggingRover(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }

  // Claims a single capability, so a library function that depends on another one takes the path
  // of a receiver without it.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::LogsWithCollection ? 1 : 0;
  }
  rtkReceiverError ReceiverSet(rtkReceiverMode mode, CRtkInputData& /*input*/,
                               CRtkPositionOutputData& /*position*/) override {
    m_mode = mode;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StartDataCollection(CRtkInputData input) override {
    m_collectedSite = input.m_siteName;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& /*position*/) override {
    return rtkReceiverError::Ok;
  }
  rtkReceiverError StartReceiverLogging() override {
    m_logging = true;
    return rtkReceiverError::Ok;
  }
  // Clears the flag but answers with an error, so a test can see both that the stop was reached
  // and whether its answer leaks into the caller's result.
  rtkReceiverError StopReceiverLogging() override {
    m_logging = false;
    return rtkReceiverError::LoggingNotStarted;
  }
  [[nodiscard]] bool NeedToStopLogging() override { return m_logging; }
  rtkReceiverError ShutDownLogging() override {
    m_logging = false;
    return rtkReceiverError::Ok;
  }

  // Stays Unknown until ReceiverSet runs, which is how a test proves that a refused mode change
  // did not reach the receiver.
  rtkReceiverMode m_mode = rtkReceiverMode::Unknown;
  QString m_collectedSite;
  bool m_logging = false;
};

using SurveyControl = ActiveReceiverTest<LoggingRover>;

TEST_F(SurveyControl, ACollectionStartsTheReceiversOwnLoggingOnlyForTheSessionsThatAskForIt) {
  ASSERT_NE(m_rover, nullptr);
  for (const auto& [kind, logs] : {std::pair{0, true}, std::pair{1, true}, std::pair{2, false}}) {
    // Cleared for each kind, since the true that kind 1 leaves behind would otherwise fail the
    // check for kind 2.
    m_rover->m_logging = false;
    CRtkInputData input;
    input.m_siteName = "PT" + QString::number(kind);
    input.m_sessionKind = kind;
    EXPECT_EQ(rtkStartDataCollection(m_handle, input), rtkReceiverError::Ok);
    EXPECT_EQ(m_rover->m_logging, logs) << kind;
    EXPECT_EQ(m_rover->m_collectedSite, input.m_siteName);
  }
  // Set by hand because the last round, kind 2, leaves the flag false and the stop would then
  // prove nothing.
  m_rover->m_logging = true;
  CRtkRawOutputData raw;
  CRtkPositionOutputData position;
  EXPECT_EQ(rtkStopDataCollection(m_handle, raw, position), rtkReceiverError::Ok) << "the logging's answer is dropped";
  EXPECT_FALSE(m_rover->m_logging);

  // A receiver that cannot collect says so, and starts no logging of its own.
  ASSERT_TRUE(Add("Plain"));
  EXPECT_EQ(rtkStartDataCollection(rtkGetInstrument("Plain"), CRtkInputData{}), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkStartDataCollection(nullptr, CRtkInputData{}), rtkReceiverError::NoReceiver);
}

TEST_F(SurveyControl, AModeChangeOpensThePortFirstAndIsRefusedWithoutIt) {
  CRtkInputData input;
  CRtkPositionOutputData position;
  // The failure must come before the receiver is told anything: the error names the port, and
  // m_mode is still Unknown afterwards.
  m_rover->m_portFails = true;
  EXPECT_EQ(rtkReceiverSet(m_handle, rtkReceiverMode::Base, input, position), rtkReceiverError::PortNotOpened);
  EXPECT_EQ(m_rover->m_mode, rtkReceiverMode::Unknown);
  EXPECT_EQ(rtkInitializeRover(m_handle), rtkReceiverError::PortNotOpened);

  m_rover->m_portFails = false;
  EXPECT_EQ(rtkReceiverSet(m_handle, rtkReceiverMode::Base, input, position), rtkReceiverError::Ok);
  EXPECT_EQ(m_rover->m_mode, rtkReceiverMode::Base);
  EXPECT_TRUE(m_rover->PortIsOpen()) << "left open for what follows";
  // What a receiver does not do itself: the rover's start fails, a filter reset is not offered.
  EXPECT_EQ(rtkInitializeRover(m_handle), rtkReceiverError::Failed);
  EXPECT_EQ(rtkResetKalmanFilter(m_handle), rtkReceiverError::NotSupported);
  EXPECT_EQ(rtkSetElevationCutoffAngleLive(m_handle, 15), rtkReceiverError::Failed);
  EXPECT_EQ(rtkMakeValidSiteId(m_handle, "BM 12"), "BM 12");
  EXPECT_EQ(rtkReceiverSet(nullptr, rtkReceiverMode::Base, input, position), rtkReceiverError::NoReceiver);
}

TEST_F(SurveyControl, SwitchingToAnotherInstrumentAsksWhetherToStopTheLogging) {
  ::test::Surveyor surveyor;
  EXPECT_EQ(rtkStopLoggingPromptOnInstrumentSwitch(m_handle), rtkReceiverError::Ok) << "nothing logs, nothing asked";

  m_rover->m_logging = true;
  // Answering No keeps the logging and returns Failed, so the caller can tell that the switch was
  // declined; Yes, below, stops the logging and returns Ok.
  surveyor.ExpectMessage("Rover is logging raw data", DialogResult::No);
  EXPECT_EQ(rtkStopLoggingPromptOnInstrumentSwitch(m_handle), rtkReceiverError::Failed);
  EXPECT_TRUE(m_rover->m_logging);

  surveyor.ExpectMessage("Rover is logging raw data", DialogResult::Yes);
  EXPECT_EQ(rtkStopLoggingPromptOnInstrumentSwitch(m_handle), rtkReceiverError::Ok);
  EXPECT_FALSE(m_rover->m_logging);
  EXPECT_EQ(rtkStopLoggingPromptOnInstrumentSwitch(nullptr), rtkReceiverError::Ok);

  // Starts as true so that the false can only come from the call. It is written for a null handle
  // too, although that call reports Failed.
  bool handHeld = true;
  EXPECT_EQ(rtkIsLoggingSetToHandHeld(m_handle, handHeld), rtkReceiverError::Ok);
  EXPECT_FALSE(handHeld);
  handHeld = true;
  EXPECT_EQ(rtkIsLoggingSetToHandHeld(nullptr, handHeld), rtkReceiverError::Failed);
  EXPECT_FALSE(handHeld);
}

}  // namespace
}  // namespace rtk::test
