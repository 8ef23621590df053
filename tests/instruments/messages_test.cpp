#include "instruments/messages.h"

#include <QTest>

#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using testing::ElementsAre;

struct Listener : MessageTarget {
  Listener() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id == RegisterWindowMessage("HvnInstrumentsAutoMessage")) codes.push_back(message.wParam.As<int>());
    return {};
  }

  std::vector<int> codes;
};

class Events : public testing::Test {
 protected:
  Events() { EXPECT_TRUE(iInitializeDLL(application.GetHandle())); }
  ~Events() override { iShutdownInstDll(); }

  Listener application;
};

TEST_F(Events, GoToTheApplicationUnlessAScreenHasClaimedThem) {
  Listener screen;
  {
    const InstrumentEventClaim claim(screen.GetHandle());
    PostInstrumentMessage(InstrumentEvent::MeasureKey);
  }
  const InstrumentHandle manual = iGetInstrument(iGetDefaultInstrumentName());
  CShotData keyedIn;
  keyedIn.m_slopeDistance = 12;
  iDemoShotMsgData(manual, keyedIn);
  QCoreApplication::processEvents();

  EXPECT_THAT(screen.codes, ElementsAre(0));
  EXPECT_THAT(application.codes, ElementsAre(22));
  EXPECT_EQ(iGetShotMsgData(manual).m_slopeDistance, 12);
}

TEST_F(Events, ThatAreDelayedCanStillBeCancelled) {
  const test::FastClock clock;
  PostDelayedInstrumentMessage(InstrumentEvent::Connected);
  PostDelayedInstrumentMessage(InstrumentEvent::OverTilt);
  PostDelayedInstrumentMessage(InstrumentEvent::TargetLost);
  CancelDelayedInstrumentMessages(InstrumentEvent::Connected);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !application.codes.empty(); }));
  EXPECT_THAT(application.codes, ElementsAre(16));
}

}  // namespace
}  // namespace instruments
