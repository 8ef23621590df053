/*
 * Checks which bytes the commands send for each driver and what they make of the replies, with no
 * instrument attached. A scripted exchange takes the place of the link: it records each request,
 * answers or refuses it, and reports the state, capabilities and wait outcome that the test has
 * set. One Marlin and one QSeries command object share that exchange, so the requests of both land
 * in one list in the order sent. What a test sets stays in force until it changes it, and the
 * tests clear the list of requests where they want to count afresh.
 */
#include "instruments/drivers/packetlink/fi_commands.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "instruments/drivers/packetlink_fakes.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;
using packetlink_fakes::Bytes;

constexpr double kPi = std::numbers::pi;

/// Answers every request with status 0 and the results given for its function, and keeps what was sent.
class ScriptedExchange : public FIRequestExchange {
 public:
  // The request is recorded before the refusal is looked up, so a refused command still shows in
  // sent. A refusal leaves the message as it was; otherwise the message itself is turned into the
  // response, which is where the command then reads its results.
  bool SendFIRequest(FIMessage& message) override {
    sent.push_back(message.GetData().toByteArray());
    if (refused.contains(message.GetIdentifier())) return false;
    FIMessage response(message.GetIdentifier());
    response.SetKind(FIKind::Response);
    response.AppendU8(TS_OK);
    // A function without an entry in results gets an empty array, so its reply holds the status
    // alone.
    response.AppendBytes(results.value(message.GetIdentifier()));
    message.TakeOver(response);
    // Moves the cursor past header and status to the first result byte, where the command goes on
    // reading.
    message.ReadStatus(FIDriver::Marlin);
    return true;
  }
  // Returns at once, keeping only the time limit asked for; nullopt stands for a wait without one.
  int WaitForLongCommandResult(std::optional<std::chrono::milliseconds> timeout, bool) override {
    waits.push_back(timeout);
    return completion;
  }
  bool IsLongCommandPending() const override { return longCommandPending; }
  int GetInstrumentState() const override { return state; }
  int GetRecordRequestStatus() const override { return recordStatus; }
  bool IsWaitCancelled() const override { return cancelled; }
  double GetCircleAdjustment() const override { return circleAdjustment; }
  bool IsConnected() const override { return connected; }
  FICapabilities GetCapabilities() const override { return capabilities; }

  /// The functions sent, in order.
  std::vector<int> Functions() const {
    std::vector<int> functions;
    // The identifier has 11 bits: the low eight in the first byte, the other three at the bottom
    // of the second, whose upper bits hold sub-field and kind. The bytes A4 40 give 0xA4 + 0 =
    // 164. The cast is needed because char may be signed, and 0xA4 would then come out negative.
    for (const QByteArray& bytes : sent)
      functions.push_back(static_cast<std::uint8_t>(bytes[0]) | ((bytes[1] & 7) << 8));
    return functions;
  }
  // at() throws for a request that was not sent, so a wrong index fails the test instead of
  // reading beyond the list.
  QByteArray Payload(std::size_t index = 0) const { return sent.at(index).mid(FIMessage::kHeaderSize); }

  std::vector<QByteArray> sent;
  std::vector<std::optional<std::chrono::milliseconds>> waits;
  QHash<int, QByteArray> results;
  QSet<int> refused;
  // The outcome of each wait: 0 is a command that completed, and the tests use 1 for one that did
  // not.
  int completion = 0;
  bool longCommandPending = false;
  int state = IMSTATE_IDLE;
  int recordStatus = TS_OK;
  bool cancelled = false;
  double circleAdjustment = 0;
  bool connected = true;
  FICapabilities capabilities;
};

QByteArray U32(std::int32_t value) {
  // Negative values go out in two's complement: -1500 is 0xFFFFFA24 and is sent as 24 FA FF FF.
  const auto raw = static_cast<std::uint32_t>(value);
  return Bytes({int(raw & 0xFF), int((raw >> 8) & 0xFF), int((raw >> 16) & 0xFF), int(raw >> 24)});
}

struct Fixture : ::testing::Test {
  // Declared ahead of the two command objects because members are built in this order and both are
  // given the exchange.
  ScriptedExchange exchange;
  FICommands marlin{FIDriver::Marlin, exchange};
  FICommands qSeries{FIDriver::QSeries, exchange};
};

using FICommandsTest = Fixture;

TEST_F(FICommandsTest, StopIsHeldBackDuringALongCommandOrACollimation) {
  EXPECT_TRUE(marlin.qxStop());
  exchange.longCommandPending = true;
  EXPECT_FALSE(marlin.qxStop()) << "a turn still running";
  exchange.state = IMSTATE_SEARCHING;
  EXPECT_TRUE(marlin.qxStop()) << "a search may be stopped";
  exchange.longCommandPending = false;
  exchange.state = IMSTATE_CORRECTION;
  EXPECT_TRUE(marlin.qxStop()) << "answered without interrupting the collimation";
  // Four calls, two stops sent: the first one and the one during the search. The call during the
  // turn fails and the one during the collimation succeeds, both without sending.
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_STOP, F_STOP}));

  exchange.state = IMSTATE_IDLE;
  exchange.refused.insert(F_STOP);
  EXPECT_FALSE(marlin.qxStop());
}

TEST_F(FICommandsTest, TheDataEventRateIsMarkedByTheMarlinDriver) {
  EXPECT_FALSE(marlin.qxSetDataEventRate(0));
  EXPECT_FALSE(marlin.qxSetDataEventRate(8));
  EXPECT_TRUE(exchange.sent.empty());
  EXPECT_TRUE(marlin.qxSetDataEventRate(5));
  EXPECT_TRUE(qSeries.qxSetDataEventRate(5));
  // Marlin sets the top bit beside the rate, 0x80 + 5 = 0x85; QSeries sends the bare 5.
  EXPECT_EQ(exchange.Payload(0), Bytes({0x85}));
  EXPECT_EQ(exchange.Payload(1), Bytes({0x05}));
}

TEST_F(FICommandsTest, AMeasurementStartsOnceAndRemembersWhatItMeasures) {
  EXPECT_TRUE(marlin.qxStartMeasurement(true));
  EXPECT_EQ(exchange.Payload(), Bytes({FICommands::MT_BOTH}));
  EXPECT_EQ(marlin.GetMeasureType(), FICommands::MT_BOTH);
  EXPECT_TRUE(marlin.qxStartMeasurement(false));
  EXPECT_EQ(exchange.Payload(1), Bytes({FICommands::MT_ANGLE}));
  exchange.state = IMSTATE_MEASURE;
  EXPECT_TRUE(marlin.qxStartMeasurement(true)) << "already measuring";
  // The third call found the instrument measuring and reported success without a request.
  EXPECT_EQ(exchange.sent.size(), 2u);
}

TEST_F(FICommandsTest, ATurnCarriesTheAnglesInInstrumentUnits) {
  exchange.circleAdjustment = kPi / 2;
  ASSERT_TRUE(marlin.qxTurnTo(kPi, kPi / 2));
  // A full circle is 4,000,000 units, so pi less the adjustment of pi / 2 is 1,000,000. The
  // vertical angle of pi / 2 gives the same number without any adjustment.
  EXPECT_EQ(exchange.Payload(), Bytes({3}) + U32(1'000'000) + U32(1'000'000) + U32(3) + U32(0) + U32(0))
      << "the horizontal angle less the circle adjustment";
  EXPECT_EQ(exchange.waits.back(), std::optional(30'000ms));

  exchange.circleAdjustment = 0;
  EXPECT_TRUE(marlin.qxTurnTo(2 * kPi, 0)) << "a full circle is accepted";
  EXPECT_EQ(exchange.Payload(1).mid(1, 4), U32(0)) << "and normalised";
  EXPECT_FALSE(marlin.qxTurnTo(-0.1, 0));
  // 7 rad lies beyond the full circle of about 6.283.
  EXPECT_FALSE(marlin.qxTurnTo(0, 7));

  marlin.SetMorwickModel(true);
  ASSERT_TRUE(marlin.qxTurnTo(0, 0));
  // A Morwick turn is shorter: 1 + 3 x 4 = 13 bytes against the 1 + 5 x 4 = 21 above.
  EXPECT_EQ(exchange.Payload(2).size(), 13);
  ASSERT_TRUE(qSeries.qxTurnTo(0, 0));
  // mid(9) starts behind the first byte and both angles, so this also shows that a single word
  // follows them.
  EXPECT_EQ(exchange.Payload(3).mid(9), U32(99));
}

TEST_F(FICommandsTest, AMotionStopsARunningMeasurementFirst) {
  exchange.state = IMSTATE_MEASURE;
  ASSERT_TRUE(marlin.qxChangeFace());
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_STOP, F_SWITCH_FACE}));
  EXPECT_EQ(exchange.waits.back(), std::optional(15'000ms));

  exchange.sent.clear();
  // The state is still IMSTATE_MEASURE, so it is the driver that makes the difference here.
  ASSERT_TRUE(qSeries.qxChangeFace());
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_SWITCH_FACE})) << "the Q-Series instrument needs no stop";

  exchange.sent.clear();
  // A motion depends on its stop: once the stop is refused, the positioning command is not sent at
  // all.
  exchange.refused.insert(F_STOP);
  EXPECT_FALSE(marlin.qxTurnTo(0, 0));
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_STOP}));
}

TEST_F(FICommandsTest, ATurnThatDoesNotCompleteIsStopped) {
  // The request is still answered with status 0; it is the wait that fails. The stop then keeps a
  // turn reported as failed from running on.
  exchange.completion = 1;
  EXPECT_FALSE(marlin.qxTurnTo(1, 1));
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_POSITION_H_V, F_STOP}));
}

TEST_F(FICommandsTest, JoystickValuesAreScaledByModel) {
  struct Case {
    bool morwick;
    int horizontal, vertical, speed;
    std::int32_t expected[3];
  };
  // Without the Morwick model a single axis gives a fixed value per step, 1500 for 1 and 2400 for
  // 2, with the sign kept, and both axes at 1 give 1200 each. The Morwick model multiplies
  // instead: -1000 x 1365 = -1,365,000 and 1 x 1365 = 1365.
  const Case cases[] = {
      {false, 0, 0, 1, {1500, 0, 0}},    {false, 0, 1, 1, {0, 1500, 0}},
      {false, 0, 2, 1, {0, 2400, 0}},    {false, -1, 0, 1, {-1500, 0, 0}},
      {false, 0, -1, 5, {0, -1500, 0}},  {false, 2, 0, 1, {2400, 0, 0}},
      {false, 1, 1, 1, {1200, 1200, 0}}, {true, -1000, 1, 1000, {-1'365'000, 1365, 2000}},
  };
  for (const Case& test : cases) {
    exchange.sent.clear();
    marlin.SetMorwickModel(test.morwick);
    ASSERT_TRUE(marlin.qxJoystickTurn(test.horizontal, test.vertical, test.speed)) << test.horizontal;
    EXPECT_EQ(exchange.Payload(), U32(test.expected[0]) + U32(test.expected[1]) + U32(test.expected[2]))
        << test.horizontal << " " << test.vertical;
  }
  exchange.sent.clear();
  ASSERT_TRUE(qSeries.qxJoystickTurn(100, -100, 100));
  // A QSeries step counts 13,653, so 100 steps give 1,365,300.
  EXPECT_EQ(exchange.Payload(), U32(1'365'300) + U32(-1'365'300) + U32(2000));
  // The last table row left marlin on the Morwick model, so 1001 is one step beyond the 1000
  // accepted there. QSeries accepted 100 and refuses 101.
  EXPECT_FALSE(marlin.qxJoystickTurn(1001, 0, 1));
  EXPECT_FALSE(marlin.qxJoystickTurn(0, 0, 0));
  EXPECT_FALSE(qSeries.qxJoystickTurn(101, 0, 1));
}

TEST_F(FICommandsTest, ASearchThatFailsIsStoppedUnlessItFoundNoTarget) {
  EXPECT_FALSE(marlin.qxSearch(3, 1));
  EXPECT_FALSE(marlin.qxSearch(1, 1, 4));
  ASSERT_TRUE(marlin.qxSearch(1, 2, 3));
  EXPECT_EQ(exchange.Payload(), Bytes({1, 2, 3}));
  EXPECT_EQ(exchange.waits.back(), std::nullopt) << "no time limit";

  exchange.sent.clear();
  exchange.completion = 1;
  EXPECT_FALSE(marlin.qxSearch(1, 1));
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_SEARCH, F_STOP}));
  exchange.sent.clear();
  exchange.recordStatus = TS_NO_TARGET;
  EXPECT_FALSE(marlin.qxSearch(1, 1));
  // Set back to TS_OK so that the next search fails without a stop because of the cancel alone.
  exchange.recordStatus = TS_OK;
  exchange.cancelled = true;
  EXPECT_FALSE(marlin.qxSearch(1, 1));
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_SEARCH, F_SEARCH}));
}

TEST_F(FICommandsTest, TheSearchWindowHasReducedHorizontalLimits) {
  exchange.circleAdjustment = kPi;
  ASSERT_TRUE(marlin.qxSetSearchWindow(kPi / 4, kPi / 2, kPi / 2, 3 * kPi / 2));
  // The horizontal limits lose the adjustment of pi and are brought back into the circle: pi / 2 -
  // pi becomes 3 pi / 2, or 3,000,000, and 3 pi / 2 - pi is pi / 2, or 1,000,000. The vertical
  // limits go unreduced, pi / 4 as 500,000.
  EXPECT_EQ(exchange.Payload(), U32(500'000) + U32(1'000'000) + U32(3'000'000) + U32(1'000'000) + Bytes({0}));
}

TEST_F(FICommandsTest, TheInstrumentNameIsCutAndTerminated) {
  ASSERT_TRUE(marlin.qxSetInstrumentName(QString(60, 'N')));
  const QByteArray payload = exchange.Payload();
  // The leading number equals the size of the whole payload: itself, 50 characters and the closing
  // 0 byte make 52.
  EXPECT_EQ(static_cast<std::uint8_t>(payload[0]), 52);
  EXPECT_EQ(payload.mid(1), QByteArray(50, 'N') + Bytes({0}));
  // Marlin sends the name without waiting for a result, while QSeries waits up to 11 seconds.
  EXPECT_TRUE(exchange.waits.empty());
  ASSERT_TRUE(qSeries.qxSetInstrumentName("Q"));
  EXPECT_EQ(exchange.waits.back(), std::optional(11'000ms));
}

TEST_F(FICommandsTest, SettingsAreCheckedBeforeTheyAreSent) {
  EXPECT_FALSE(marlin.qxSetReticleBrightness(16));
  EXPECT_FALSE(marlin.qxSetRadioParameters(31, 1));
  EXPECT_FALSE(marlin.qxSetRadioParameters(1, 0));
  EXPECT_FALSE(marlin.qxSetTargetLostScanTime(10'001));
  // A scan time of 0 is refused by QSeries and by the Morwick model, but taken by a plain Marlin.
  EXPECT_FALSE(qSeries.qxSetTargetLostScanTime(0));
  EXPECT_TRUE(exchange.sent.empty());

  EXPECT_TRUE(marlin.qxSetTargetLostScanTime(0));
  marlin.SetMorwickModel(true);
  EXPECT_FALSE(marlin.qxSetTargetLostScanTime(0)) << "not on the Morwick family";
  EXPECT_TRUE(marlin.qxSetRadioParameters(30, 255));
  // Refused calls leave no entry, so index 0 is the scan time, 1 the radio, 2 the brightness and 3
  // the backlight.
  EXPECT_EQ(exchange.Payload(1), Bytes({30, 255}));
  EXPECT_TRUE(marlin.qxSetReticleBrightness(15));
  EXPECT_TRUE(marlin.qxSetFace2Backlight(4));
  EXPECT_EQ(exchange.Payload(3), Bytes({0, 4}));
  EXPECT_TRUE(marlin.qxSetLevellingMode(2));
  // Only Marlin uses 164 for levelling; in the QSeries vocabulary the same number is
  // F_MOVE_SFC_TO.
  EXPECT_EQ(exchange.Functions().back(), 164);
}

TEST_F(FICommandsTest, QueriesReadTheirReplies) {
  exchange.results[F_GET_RADIO_PARAM] = Bytes({12, 34});
  int channel = 0;
  int network = 0;
  ASSERT_TRUE(marlin.qxGetRadioParameters(channel, network));
  EXPECT_EQ(channel, 12);
  EXPECT_EQ(network, 34);

  exchange.results[F_GET_RADIO_PARAM] = Bytes({5});
  EXPECT_FALSE(marlin.qxGetRadioParameters(channel, network)) << "a short reply";
  // Still the value of the good reply, although a 5 could be read: the outputs are written only
  // when the whole reply has been read and checked.
  EXPECT_EQ(channel, 12);
  exchange.results[F_GET_RADIO_PARAM] = Bytes({31, 34});
  EXPECT_FALSE(marlin.qxGetRadioParameters(channel, network)) << "a channel beyond the radio's";
  EXPECT_EQ(channel, 12);

  // Laid out as ReadConfiguration expects it: 2 bytes, two words, four texts of 30 bytes, two
  // version words, 15 parts of 8 bytes and 11 trailing words. The 12 characters here and 18 zeros
  // fill the first text.
  QByteArray configuration = Bytes({0, 0}) + QByteArray(8, '\0') + QByteArray("ACME Morwick") + QByteArray(18, '\0');
  configuration += QByteArray(90 + 8 + 120 + 44, '\0');
  exchange.results[F_GET_CONFIGURATION] = configuration;
  FIConfiguration read;
  ASSERT_TRUE(marlin.qxGetConfiguration(read));
  EXPECT_TRUE(marlin.IsMorwickModel());
  // Two blanks pad the new name to the seven letters of the old one, so that the fields behind it
  // keep their places.
  exchange.results[F_GET_CONFIGURATION] = configuration.replace("Morwick", "Other  ");
  ASSERT_TRUE(marlin.qxGetConfiguration(read));
  EXPECT_FALSE(marlin.IsMorwickModel());

  FICapabilities capabilities;
  EXPECT_FALSE(marlin.qxGetCapabilities(capabilities)) << "an empty capability reply";
}

TEST_F(FICommandsTest, TheFaceTwoDisplayIsDrawnWhileConnected) {
  ASSERT_TRUE(marlin.qxDrawString(1, 2, 3, QString(70, 'T')));
  // The text is cut to 64 characters and closed by a 0 byte.
  EXPECT_EQ(exchange.Payload(), Bytes({1, 2, 3}) + QByteArray(64, 'T') + Bytes({0}));
  ASSERT_TRUE(marlin.qxDrawBitmap(0, {1, 2, 3, 4, 5}, Bytes({0xAA, 0x55})));
  // The 2, 0 ahead of the data is its size in 16 bits, low byte first.
  EXPECT_EQ(exchange.Payload(1), Bytes({0, 1, 2, 3, 4, 5, 2, 0, 0xAA, 0x55}));
  EXPECT_FALSE(marlin.qxDrawBitmap(0, {}, QByteArray(32'768, '\0')));
  EXPECT_FALSE(marlin.qxClearDisplay(2));
  ASSERT_TRUE(qSeries.qxDrawLine(1, {10, 20, 30, 40}));
  EXPECT_EQ(exchange.Payload(2), Bytes({1, 10, 20, 30, 40}));

  exchange.connected = false;
  EXPECT_FALSE(marlin.qxUpdateDisplay(0));
  EXPECT_FALSE(marlin.qxDrawString(0, 0, 0, "x"));
  EXPECT_TRUE(qSeries.qxUpdateDisplay(0)) << "the Q-Series driver does not ask";
  // The two Marlin calls made without a connection are missing here, as they fail before anything
  // is sent.
  EXPECT_EQ(exchange.Functions(), (std::vector<int>{F_DRAW_STRING, F_DRAW_BITMAP, F_DRAW_LINE, F_UPDATE_DISPLAY}));
}

TEST_F(FICommandsTest, TheQSeriesSettingsAreCheckedAndScaled) {
  EXPECT_FALSE(qSeries.qxSetStdDeviation(0));
  // The value is sent in hundred-thousandths as 32 bits: 0.002 goes as 200, while 42,949.68 would
  // be 4,294,968,000, just above the largest number that fits, 4,294,967,295.
  EXPECT_FALSE(qSeries.qxSetStdDeviation(42'949.68));
  EXPECT_FALSE(qSeries.qxSetDRSearchRange(5, 100)) << "without the sector capability";
  // With the capability present, the refusals below are due to the values themselves.
  exchange.capabilities.flags[8] = true;
  EXPECT_FALSE(qSeries.qxSetDRSearchRange(1.5, 100));
  EXPECT_FALSE(qSeries.qxSetDRSearchRange(50, 50));
  EXPECT_FALSE(qSeries.qxSetDRSearchRange(5, 301));
  EXPECT_FALSE(qSeries.qxSetKnobMode(3, 1, 1));
  EXPECT_FALSE(qSeries.qxSetKnobMode(1, 0, 1));
  EXPECT_TRUE(exchange.sent.empty());

  ASSERT_TRUE(qSeries.qxSetStdDeviation(0.002));
  EXPECT_EQ(exchange.Payload(0), U32(200));
  ASSERT_TRUE(qSeries.qxSetDRSearchRange(2.9, 299.9));
  // Fractions are cut, not rounded: 2.9 goes as 2 and 299.9 as 299.
  EXPECT_EQ(exchange.Payload(1), U32(2) + U32(299));
  ASSERT_TRUE(qSeries.qxSetKnobMode(2, 1000, 1));
  // 1000 is 0x03E8, sent low byte first, and the closing 1 also takes two bytes.
  EXPECT_EQ(exchange.Payload(2), Bytes({2, 0xE8, 0x03, 1, 0}));
  ASSERT_TRUE(qSeries.qxSetWeakSignalCheck(true));
  EXPECT_EQ(exchange.Payload(3), Bytes({1}));

  exchange.results[F_GET_DR_SEARCH_SECTOR] = U32(3) + U32(250);
  double minimum = 0;
  double maximum = 0;
  ASSERT_TRUE(qSeries.qxGetDRSearchRange(minimum, maximum));
  EXPECT_EQ(maximum, 250.0);
  exchange.results[F_GET_TARGET_LOST_SCAN_TIME] = U32(1500);
  int scan = 0;
  ASSERT_TRUE(qSeries.qxGetTargetLostScanTime(scan));
  EXPECT_EQ(scan, 1500);
  exchange.results[F_GET_TARGET_LOST_SCAN_TIME] = Bytes({1});
  EXPECT_FALSE(qSeries.qxGetTargetLostScanTime(scan));
}

}  // namespace
}  // namespace instruments
