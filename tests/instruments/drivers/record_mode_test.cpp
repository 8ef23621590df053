#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/library.h"
#include "instruments/messages.h"
#include "platform/system/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

// Shots triggered on the instrument itself: each driver waits for the line its instrument sends on a key press.
namespace instruments {
namespace {

struct ShotReceiver : MessageTarget {
  ShotReceiver() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id == RecordShotMessage()) distances.push_back(message.wParam.As<const CShotData*>()->m_slopeDistance);
    return {};
  }

  std::vector<double> distances;
};

struct RecordedLine {
  const char* name;
  int brand;
  int model;
  QStringList settings;
  QByteArray line;
  QByteArray acknowledgement;  ///< What the driver answers, if anything.
};

TEST(RecordMode, EachDriverTakesTheShotsTriggeredOnItsInstrument) {
  const test::FastClock clock{20};
  const RecordedLine cases[] = {
      {"Leica",
       brand::kLeica,
       CLeica::kTotalStation,
       {"SendAckInRecordMode=1"},
       "21.324+24528100 22.324+09015300 31..00+00123457 \r\n",
       "?\r\n"},
      {"Sokkia", brand::kSokkia, CSokkia::kSet, {}, "0123457 0901530 2452810\r\n", "\x12\x12"},
      {"Nikon",
       brand::kNikon,
       0,
       {},
       "\x01"
       "CT\x02SD:001234570 HA:24528100 VA:09015300\x03"
       "O\x04\r\n",
       "\x01"
       "CT\x02\x06\x03"
       "B\x04\r\n"},
      {"Laser Atlanta", brand::kLaserAtlanta, 0, {}, "$LA1KA,123.457,M,45.0,D,,80.0,D,*5A\r\n", ""},
      {"Aspect",
       brand::kAspect4,
       aspect::kAspect4,
       {},
       "\x01"
       "CT\x02SD 1234570 HA 24528100 VA 09015300\x03"
       "!\x04\r\n",
       "\x01"
       "CT\x02\x06\x03"
       "B\x04\r\n"},
      {"Motorised Aspect", brand::kAspect10, aspect::kMotorised, {}, "7=245.2810 8=90.1530 9=123.457\x04", ""},
      {"Rangemark", brand::kRangemark, CRangemark::kDirectReflexModel, {}, "7=100.0 8=100.0 9=123.457\x04", ""},
  };
  for (const RecordedLine& device : cases) {
    SCOPED_TRACE(device.name);
    test::WiredInstrument wire(device.brand, device.model, device.settings);
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    ShotReceiver window;
    ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
    // The driver may still be emptying the port when the first key press comes, so the surveyor presses again.
    int polls = 0;
    ASSERT_TRUE(test::Eventually([&] {
      if (polls++ % 100 == 0 && iGetInstrument()->Port()) wire.Send(device.line);
      return !window.distances.empty();
    }));
    EXPECT_NEAR(window.distances[0], 123.457, 1e-9);
    if (!device.acknowledgement.isEmpty()) EXPECT_TRUE(wire.WaitFor(device.acknowledgement));
    EXPECT_TRUE(iStopRecordMode(wire));
    iDeactivateInstrument(wire);
    iDeleteRegisteredInstrument(test::WiredInstrument::kName);
  }
}

}  // namespace
}  // namespace instruments
