/*
 * Checks how messages are laid out in bytes and how results, statuses and codes are read back from
 * them. A message is a growing buffer with a two-byte header and a read cursor: values are
 * appended behind what is there, and reads advance the cursor and note an overrun that the reader
 * can ask for afterwards. The reply readers fill their records through such reads, so their tests
 * build whole replies by hand and then cut them short. The remaining tests pin the trace texts and
 * the names, which differ by driver for the same number.
 */
#include "instruments/drivers/packetlink/fi_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

#include "instruments/drivers/packetlink/fi_replies.h"
#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/drivers/packetlink_fakes.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using packetlink_fakes::Bytes;

FIMessage Received(const QByteArray& bytes) {
  FIMessage message;
  message.SetBytes(bytes);
  return message;
}

TEST(FIMessage, TheHeaderHoldsIdentifierSubFieldAndKind) {
  // The top two bits of the second byte hold the kind: 0x40 as here for a message just made from
  // an identifier, 0x80 for a response and 0xC0 for an event.
  EXPECT_EQ(FIMessage(F_STOP).GetData(), Bytes({0x5B, 0x40}));

  FIMessage response(F_GET_CAPABILITIES);
  response.SetKind(FIKind::Response);
  response.AppendU8(TS_OK);
  EXPECT_EQ(response.GetData(), Bytes({0xAB, 0x80, 0x00}));

  FIMessage event(EV_INSTRUMENT_READY);
  event.SetKind(FIKind::Event);
  EXPECT_EQ(event.GetData(), Bytes({0x66, 0xC0}));

  response.SetSubField(5);
  // The header's 16 bits are 11 of identifier, 3 of sub-field and 2 of kind. An identifier that is
  // too large must be cut, or it would spill into the other two.
  response.SetIdentifier(0xFFFF);
  EXPECT_EQ(response.GetIdentifier(), 2047) << "only the low 11 bits";
  EXPECT_EQ(response.GetKind(), FIKind::Response);
  EXPECT_EQ(response.GetSubField(), 5);
  EXPECT_EQ(response.GetPayload(), Bytes({0x00}));
}

TEST(FIMessage, ValuesAreLittleEndianAndReadBack) {
  FIMessage message(F_POSITION_H_V);
  message.AppendU8(3);
  message.AppendU16(0x1234);
  message.AppendU32(0xA1B2C3D4);
  // These eight bytes are 1.5 as a little-endian IEEE double, 0x3FF8000000000000.
  message.AppendBytes(Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}));
  EXPECT_EQ(message.GetPayload().first(7), Bytes({0x03, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1}));

  // Appending does not serve reading: the cursor has to be put back to the start of the payload
  // first.
  message.Rewind();
  EXPECT_EQ(message.ReadU8(), 3);
  EXPECT_EQ(message.ReadU16(), 0x1234);
  EXPECT_EQ(message.ReadU32(), 0xA1B2C3D4u);
  EXPECT_EQ(message.ReadDouble(), 1.5);
  EXPECT_EQ(message.GetRemaining(), 0);
  EXPECT_FALSE(message.IsOverrun());
}

TEST(FIMessage, GrowsInSteps) {
  FIMessage message(F_DRAW_BITMAP);
  EXPECT_EQ(message.GetCapacity(), 512);
  message.AppendBytes(QByteArray(511, 'x'));
  EXPECT_EQ(message.GetCapacity(), 1024) << "511 + 2 + 2 bytes asked for";
  EXPECT_EQ(message.GetLength(), 513);
  EXPECT_EQ(message.GetIdentifier(), F_DRAW_BITMAP) << "the header survives the growth";

  FIMessage replaced;
  replaced.SetBytes(QByteArray(512, 'y'));
  // 512 bytes would just fit the first capacity, yet the buffer grows, so room beyond the data is
  // asked for here as well.
  EXPECT_EQ(replaced.GetCapacity(), 1024);
  replaced.SetPayload(Bytes({1}));
  // SetPayload keeps the two header bytes and replaces the rest: 2 + 1 = 3.
  EXPECT_EQ(replaced.GetLength(), 3);
  EXPECT_EQ(replaced.GetCapacity(), 1024) << "never shrinks";
}

TEST(FIMessage, OwnershipMovesBetweenMessages) {
  FIMessage first(F_STOP);
  first.AppendU8(7);
  FIMessage second;
  // The bytes move rather than being copied, which leaves the source without even a header.
  second.TakeOver(first);
  EXPECT_EQ(second.GetData(), Bytes({0x5B, 0x40, 7}));
  EXPECT_EQ(first.GetLength(), 0);
  EXPECT_EQ(first.GetKind(), FIKind::None) << "no header, no kind";

  // Release hands the bytes to the caller and empties the message; Adopt is the way back.
  const QByteArray released = second.Release();
  EXPECT_EQ(released, Bytes({0x5B, 0x40, 7}));
  EXPECT_EQ(second.GetLength(), 0);
  second.Adopt(released);
  EXPECT_EQ(second.GetIdentifier(), F_STOP);

  FIMessage copy;
  // This form copies: second keeps its bytes, so the two can be compared.
  copy.SetBytes(second);
  EXPECT_EQ(copy.GetData(), second.GetData());
}

TEST(FIMessage, ReadsTheThreeKindsOfText) {
  FIMessage message =
      Received(Bytes({0xAB, 0x80, 3, 'A', 'B', 'C', 0, 4, 0, 'W', 'X', 0, 'Z', 0, 'Q', 'R', 0, 'S', 9}));
  message.Rewind();
  EXPECT_EQ(message.ReadShortString(), "ABC");
  EXPECT_EQ(message.GetCursor(), 7) << "length, characters and terminator";
  EXPECT_EQ(message.ReadLongString(), "WX") << "up to the 0 byte";
  EXPECT_EQ(message.GetCursor(), 14) << "2 + 4 + 1";
  // The text ends at its 0 byte, but the cursor passes the whole field of four, from 14 to 18,
  // where the 9 stands.
  EXPECT_EQ(message.ReadFixedString(4), "QR");
  EXPECT_EQ(message.ReadU8(), 9);
  EXPECT_FALSE(message.IsOverrun());
}

TEST(FIMessage, AShortReplyIsMarkedOverrun) {
  FIMessage message = Received(Bytes({0xAB, 0x80, 0, 0x10, 0x20}));
  EXPECT_EQ(message.ReadStatus(FIDriver::Marlin), TS_OK);
  EXPECT_EQ(message.GetCursor(), 3) << "on the first result byte";
  // Four bytes are asked for and two are left: the read gives 0, not a part of the value. As 0 may
  // also be a true result, only IsOverrun tells the two apart.
  EXPECT_EQ(message.ReadU32(), 0u);
  EXPECT_TRUE(message.IsOverrun());

  FIMessage text = Received(Bytes({0xAB, 0x80, 0, 9, 'A'}));
  // Set past header and status by hand, since this message does not go through ReadStatus.
  text.SetCursor(3);
  EXPECT_EQ(text.ReadShortString(), "");
  EXPECT_TRUE(text.IsOverrun()) << "a length beyond the message";
}

TEST(FIMessage, AResponseMatchesItsRequest) {
  FIMessage request(F_SEARCH);
  FIMessage response = Received(Bytes({F_SEARCH, 0x80, 0}));
  EXPECT_TRUE(response.Matches(request));
  EXPECT_FALSE(Received(Bytes({F_STOP, 0x80, 0})).Matches(request));
  response.SetSubField(1);
  EXPECT_FALSE(response.Matches(request)) << "a sub-field other than 0";
}

TEST(FIMessage, UnusualStatusesAreTracedByDriver) {
  // What a status unknown to the driver is traced as. 81 and 82 have a text of their own only with
  // Marlin and 210 only with QSeries, so the other driver falls back to this pair.
  const QStringList serious{"SERIOUS COMMAND FAILURE DETECTED:", "Instrument returned unrecognised request status."};
  struct Case {
    int status;
    QStringList marlin;
    QStringList qSeries;
  };
  const Case cases[] = {
      {TS_OK, {}, {}},
      {TS_IN_PROGRESS, {}, {}},
      {TS_FAIL, {}, {}},
      {81, {"Due to c and k some positions (with VA close/equal to 0 gon) are impossible to reach!"}, serious},
      {82, {"combination of laser source and EDM mode caused conflicts and denied to switch on."}, serious},
      {TS_ACCESS_DENIED,
       {"SERIOUS COMMAND FAILURE DETECTED:", "CV does not have access to use the function."},
       {"SERIOUS COMMAND FAILURE DETECTED:", "CV does not have access to use the function."}},
      {TS_UNEXPECTED_REQUEST,
       {"Instrument in bad state for this request."},
       {"Instrument in bad state for this request."}},
      {210, serious, {"Wrong or incompatible SetModeImageAutoExposure or SetModeFormat."}},
      {TS_NOT_SUPPORTED, serious, serious},
      {1, serious, serious},
      {255, serious, serious},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(StatusTrace(FIDriver::Marlin, test.status), test.marlin) << test.status;
    EXPECT_EQ(StatusTrace(FIDriver::QSeries, test.status), test.qSeries) << test.status;
  }
}

TEST(FIMessage, TrafficIsDumpedWithTheLinkHeader) {
  FIMessage request(F_SET_DATA_EVENT_RATE);
  request.AppendU8(0x85);
  // The 08 counts all the bytes shown: five of link header and three of message. The two numbers
  // passed in stand just ahead of the message, so 200 appears as C8 below.
  EXPECT_EQ(TrafficDump(FIDirection::Sent, 1, 2, request), "SNP Tx [ 00 08 00 01 02 68 40 85 ]");
  EXPECT_EQ(TrafficDump(FIDirection::Received, 2, 200, Received(Bytes({0xAB, 0x80, 0}))),
            "SNP Rx [ 00 08 00 02 C8 AB 80 00 ]");
  EXPECT_EQ(FunctionTrace(FIDirection::Sent, kInstrumentFI, request), "Tx F_SET_DATA_EVENT_RATE");
  EXPECT_TRUE(IsDisplayFunction(kInstrumentFI, F_DRAW_STRING));
  EXPECT_FALSE(IsDisplayFunction(kInstrumentFI, F_DRAW_LINE));
  EXPECT_FALSE(IsDisplayFunction(kCameraFI, F_DRAW_STRING));
}

TEST(FIVocabulary, EachDriverNamesItsOwnCodes) {
  EXPECT_EQ(FunctionName(FIDriver::Marlin, kInstrumentFI, 164), "F_GSET_COMPENSATOR_LEVELLING_MODE");
  EXPECT_EQ(FunctionName(FIDriver::QSeries, kInstrumentFI, 164), "F_MOVE_SFC_TO");
  EXPECT_EQ(FunctionName(FIDriver::QSeries, kInstrumentFI, F_TRACE_LEVEL), "F_TRACE_LEVEL");
  // A code that the driver has no name for is given by its numbers, so that a trace still
  // identifies it; kInstrumentFI shows as 1 and kCameraFI as 200.
  EXPECT_EQ(FunctionName(FIDriver::Marlin, kInstrumentFI, F_TRACE_LEVEL), "Interface 1, function 90");
  EXPECT_EQ(FunctionName(FIDriver::QSeries, kCameraFI, 105), "F_SET_MODE_SENSOR_EX");
  EXPECT_EQ(FunctionName(FIDriver::Marlin, kCameraFI, 105), "Interface 200, function 105");

  EXPECT_EQ(EventName(FIDriver::Marlin, kInstrumentFI, 102), "EV_INSTRUMENT_READY");
  EXPECT_EQ(EventName(FIDriver::QSeries, kInstrumentFI, 102), "EV_INSTRUMENT_BALANCED");
  EXPECT_EQ(EventName(FIDriver::QSeries, kCameraFI, 101), "EV_IMAGE_BLOCK");
  EXPECT_EQ(EventName(FIDriver::Marlin, kInstrumentFI, EV_SCAN_POINTS), "Interface 1, event 196");

  EXPECT_EQ(StatusName(FIDriver::Marlin, TS_NO_TARGET), "TS_NO_TARGET");
  EXPECT_EQ(StatusName(FIDriver::QSeries, TS_LOCKED), "TS_LOCKED");
  EXPECT_EQ(StatusName(FIDriver::Marlin, TS_LOCKED), "Request status 82");
  EXPECT_EQ(StatusName(FIDriver::Marlin, TE_COM_NO_ANSWER), "TE_COM_NO_ANSWER");

  EXPECT_EQ(StateName(IMSTATE_SEARCHING), "IMSTATE_SEARCHING");
  EXPECT_EQ(StateName(10), "Unknown IMSTATE_!");
  EXPECT_EQ(ServerResultName(0x80040503), "E_LINK_NODE_WAS_REMOVED");
  EXPECT_EQ(ServerResultName(0), "Success");
  EXPECT_EQ(ServerResultName(7), "Unrecognised error code");
}

TEST(FIVocabulary, DataEventsAreNotTraced) {
  EXPECT_EQ(EventTrace(FIDriver::Marlin, kInstrumentFI, EV_ERROR), "Event EV_ERROR");
  EXPECT_EQ(EventTrace(FIDriver::Marlin, kInstrumentFI, EV_DATA), std::nullopt);
  EXPECT_EQ(EventTrace(FIDriver::Marlin, kInstrumentFI, EV_SECOND_DATA), std::nullopt);
  EXPECT_EQ(EventTrace(FIDriver::QSeries, kInstrumentFI, EV_DATA), std::nullopt);
  // Only Marlin treats this event as data. For QSeries it is an unnamed event like others and is
  // traced by number.
  EXPECT_EQ(EventTrace(FIDriver::QSeries, kInstrumentFI, EV_SECOND_DATA), "Event Interface 1, event 101");
}

/// A response to `function` with status 0 and the given results.
FIMessage Reply(std::uint16_t function, const QByteArray& results) {
  FIMessage reply(function);
  reply.SetKind(FIKind::Response);
  reply.AppendU8(TS_OK);
  reply.AppendBytes(results);
  // Leaves the cursor on the first result byte, where the reply readers start.
  reply.ReadStatus(FIDriver::Marlin);
  return reply;
}

QByteArray U32(std::uint32_t value) {
  return Bytes({int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF), int(value >> 24)});
}

QByteArray CapabilityResults(std::uint32_t extendedFlags) {
  // Eleven flags, which Has numbers from 1: the 1st, 3rd, 8th and 9th are set, and the 11th holds
  // a 2 to show that it is not taken as set.
  QByteArray results = Bytes({1, 0, 1, 0, 0, 0, 0, 1, 1, 0, 2});
  results += Bytes({0x34, 0x12}) + U32(7) + QByteArray(24, '\x05') + U32(8) + Bytes({9, 0});
  // The last word here decides whether a QSeries reply is read with an extension behind the common
  // part.
  results += U32(0xA) + U32(0xB) + Bytes({1, 2, 3}) + U32(0xC) + U32(extendedFlags);
  results += U32(1) + U32(2) + Bytes({3, 0, 4, 0}) + U32(5) + Bytes({4}) + U32(6) + U32(7);
  return results;
}

TEST(FIReplies, TheCapabilityReplyFillsTheRecord) {
  // The extension bytes are there but must stay unread, as Marlin does not look for them.
  FIMessage reply = Reply(F_GET_CAPABILITIES, CapabilityResults(0) + Bytes({1, 2}) + U32(2500));
  FICapabilities capabilities;
  ASSERT_TRUE(ReadCapabilities(reply, FIDriver::Marlin, capabilities));
  EXPECT_TRUE(capabilities.Has(1));
  EXPECT_TRUE(capabilities.Has(8)) << "the laser pointer";
  EXPECT_TRUE(capabilities.Has(9));
  EXPECT_FALSE(capabilities.Has(11)) << "only a 1 counts";
  EXPECT_EQ(capabilities.value, 0x1234);
  EXPECT_EQ(capabilities.singleBytes[23], 5.0);
  EXPECT_EQ(capabilities.third, 9.0);
  EXPECT_EQ(capabilities.light, 4);
  EXPECT_EQ(capabilities.seventh[1], 7u);
  EXPECT_EQ(capabilities.extensionValue, kUnset) << "the Marlin reply has no extension";

  // Every bit below 0x1000 is set and that one is not, so a reader that only asked for a value
  // other than 0 would look for an extension and fail.
  FIMessage withoutExtension = Reply(F_GET_CAPABILITIES, CapabilityResults(0x0FFF));
  ASSERT_TRUE(ReadCapabilities(withoutExtension, FIDriver::QSeries, capabilities));
  EXPECT_EQ(capabilities.extensionValue, kUnset);

  FIMessage extended = Reply(F_GET_CAPABILITIES, CapabilityResults(0x1000) + Bytes({1, 2}) + U32(2500));
  ASSERT_TRUE(ReadCapabilities(extended, FIDriver::QSeries, capabilities));
  EXPECT_EQ(capabilities.extensionBytes[1], 2);
  // Sent in thousandths: 2500 / 1000 = 2.5.
  EXPECT_EQ(capabilities.extensionValue, 2.5);

  FIMessage shortReply = Reply(F_GET_CAPABILITIES, CapabilityResults(0x1000));
  // Cleared because the record still holds the flags of the reply before; without this, Has(1)
  // would be true whatever the failed read did.
  capabilities = {};
  EXPECT_FALSE(ReadCapabilities(shortReply, FIDriver::QSeries, capabilities)) << "the extension is missing";
  EXPECT_FALSE(capabilities.Has(1)) << "a failed read leaves the record";
}

TEST(FIReplies, TheConfigurationReplyNamesTheInstrument) {
  QByteArray text(30, '\0');
  // Replaces 13 zeros by 13 characters, so the field keeps its 30 bytes.
  text.replace(0, 13, "Morwick Works");
  QByteArray results = Bytes({1, 0}) + U32(2) + U32(3) + text + QByteArray(30, 'M') + QByteArray(60, '\0');
  results += U32(0x52010203) + U32(0xFFFFFFFF);
  // Indexes 0 to 14 write the 15 parts of two words each, 15 to 25 the 11 trailing words of one,
  // so the last trailing word holds 25.
  for (int index = 0; index < 15 + 11; ++index) results += U32(index) + (index < 15 ? U32(index) : QByteArray());
  FIMessage reply = Reply(F_GET_CONFIGURATION, results);
  FIConfiguration configuration;
  ASSERT_TRUE(ReadConfiguration(reply, configuration));
  EXPECT_EQ(configuration.texts[0], "Morwick Works");
  EXPECT_EQ(configuration.texts[1], QString(30, 'M')) << "a text that fills its field";
  EXPECT_EQ(configuration.parts[14].version, 14u);
  EXPECT_EQ(configuration.trailing[10], 25u);
  // The top byte 0x52 is the letter R, and the other three are the numbers between the points. A
  // word of all ones gives the text passed in instead.
  EXPECT_EQ(VersionText(configuration.versions[0], "mismatch"), "R1.2.3");
  EXPECT_EQ(VersionText(configuration.versions[1], "mismatch"), "mismatch");

  // The results take 302 bytes in full, and the parts begin at 138, so a cut at 200 falls inside
  // the eighth part.
  FIMessage shortReply = Reply(F_GET_CONFIGURATION, results.first(200));
  EXPECT_FALSE(ReadConfiguration(shortReply, configuration));
}

TEST(FIReplies, AnglesGoInTenthsOfAMilligon) {
  EXPECT_EQ(AngleUnits(0), 0);
  EXPECT_EQ(AngleUnits(std::numbers::pi / 2), 1'000'000);
  // 1e-9 rad is about 0.0006 units, so the value is a little above 3,999,999.999; rounding would
  // make it 4,000,000, a full circle.
  EXPECT_EQ(AngleUnits(2 * std::numbers::pi - 1e-9), 3'999'999) << "cut, not rounded";
  // About -0.64 units, which rounding down would turn into -1.
  EXPECT_EQ(AngleUnits(-1e-6), 0) << "towards zero";
}

}  // namespace
}  // namespace instruments
