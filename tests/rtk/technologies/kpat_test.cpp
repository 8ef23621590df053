/*
 * Checks the framing of a board's serial packets, and the requests built on it, against bytes put
 * together by hand. The first tests feed a framer directly and cover checksums, damage, two-byte
 * lengths and a packet that never completes. The later ones run a link through a provider opened
 * on a fake device, which answers requests or sends packets unasked. The helpers frame the board's
 * side without the packet class's own framing, so a mistake there is not repeated in the expected
 * bytes.
 */
#include "framework/comm/com_provider.h"
#include "platform/system/clock.h"
#include "rtk/technologies/morwick/kpat_link.h"
#include "support/fake_device.h"
#include "support/test_kit.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

// The fake device and the provider must both get this number, or the link would not reach the fake
// board.
constexpr int kPort = 4;

/// A packet from the board, framed by hand: start, status, type, length, data, checksum, end.
QByteArray BoardPacket(std::uint8_t type, QByteArray data, std::uint8_t status = 0) {
  QByteArray packet;
  packet.append(char{0x02}).append(static_cast<char>(status)).append(static_cast<char>(type));
  packet.append(static_cast<char>(data.size())).append(data);
  // The checksum covers status, type, length and data but not the start and end bytes, and only
  // its low byte is sent. For type 7 with "ok" it is 7 + 2 + 111 + 107 = 227, giving 02 00 07 02
  // 6F 6B E3 03.
  unsigned sum = status + type + static_cast<unsigned>(data.size());
  for (const char byte : data) sum += static_cast<std::uint8_t>(byte);
  return packet.append(static_cast<char>(sum)).append(char{0x03});
}

/// A file block from the board, whose length takes two bytes.
QByteArray BoardFileBlock(const QByteArray& data) {
  QByteArray packet;
  packet.append(char{0x02}).append(char{0}).append(static_cast<char>(CKpatPacket::kFileDataType));
  // High byte first: 300 bytes of data give 01 2C.
  packet.append(static_cast<char>(data.size() >> 8)).append(static_cast<char>(data.size()));
  packet.append(data);
  // The status byte is 0 here and adds nothing; both length bytes count.
  unsigned sum = CKpatPacket::kFileDataType + (static_cast<unsigned>(data.size()) >> 8) +
                 (static_cast<unsigned>(data.size()) & 0xFF);
  for (const char byte : data) sum += static_cast<std::uint8_t>(byte);
  return packet.append(static_cast<char>(sum)).append(char{0x03});
}

// Collects packets until the framer needs more bytes. No packet but a resynchronisation means that
// it dropped something and may find a packet further on, so the loop must try again; no packet and
// no resynchronisation ends it.
std::vector<CKpatPacket> FrameAll(KpatFramer& framer) {
  std::vector<CKpatPacket> packets;
  for (;;) {
    bool resynchronised = false;
    std::optional<CKpatPacket> packet = framer.Extract(resynchronised);
    if (packet) {
      packets.push_back(*packet);
    } else if (!resynchronised) {
      return packets;
    }
  }
}

TEST(KpatPacket, ARequestIsFramedWithItsChecksum) {
  CKpatPacket packet(0x4B);
  packet.AppendBytes(QByteArray::fromHex("01020304"));
  packet.Finish();
  // The checksum is 4B + 04 + 01 + 02 + 03 + 04 = 59 in hex.
  EXPECT_EQ(packet.Bytes().toHex(),
            "02004b040102030459"
            "03");
  packet.Finish();
  EXPECT_EQ(packet.Bytes().size(), 10) << "a finished packet is not finished again";

  CKpatPacket numbers(72);
  // Numbers go out high byte first, so 115200 becomes 01 C2 00. Fixed text is cut or filled with
  // zeros to its width: "DEFA", then "AB" and two zeros. Plain text ends in one zero.
  numbers.AppendU24(115200);
  numbers.AppendU16(0x1234);
  numbers.AppendFixedText("DEFAULTNAME", 4);
  numbers.AppendFixedText("AB", 4);
  numbers.AppendText("X");
  EXPECT_EQ(numbers.Data().toByteArray().toHex(),
            "01c2001234"
            "44454641"
            "41420000"
            "5800");
}

TEST(KpatPacket, GarbageAndDamagedPacketsAreDroppedUpToTheNextGoodOne) {
  KpatFramer framer;
  QByteArray damaged = BoardPacket(7, "abc");
  // Index 7 is the checksum, after four header bytes and the three of "abc".
  damaged[7] = static_cast<char>(damaged[7] + 1);
  framer.Append(QByteArray("\x11\x22\x33") + damaged + BoardPacket(9, "xyz") + QByteArray(1, char{0x15}));
  const std::vector<CKpatPacket> packets = FrameAll(framer);
  ASSERT_EQ(packets.size(), 2U);
  EXPECT_EQ(packets[0].GetType(), 9);
  EXPECT_EQ(packets[0].Data(), "xyz");
  EXPECT_TRUE(packets[1].IsSingleByte());
  EXPECT_EQ(packets[1].GetSingleByte(), CKpatPacket::kNak);

  framer.Append("no start byte at all");
  EXPECT_TRUE(FrameAll(framer).empty());
  EXPECT_EQ(framer.Buffered(), 0);
}

TEST(KpatPacket, FileDataHasASixteenBitLength) {
  QByteArray packet = QByteArray::fromHex(
      "0200950"
      "12c");
  packet.append(QByteArray(300, 'd'));
  // The sum is 30194, whose low byte is F2. The whole packet has 5 header bytes, 300 of data and 2
  // at the end.
  unsigned sum = 0x95 + 0x01 + 0x2C + 300 * 'd';
  packet.append(static_cast<char>(sum)).append(char{0x03});
  ASSERT_EQ(packet.size(), 307);
  KpatFramer framer;
  // The cut falls inside the data, so the framer must keep the first part until the rest arrives.
  framer.Append(packet.left(200));
  EXPECT_TRUE(FrameAll(framer).empty());
  framer.Append(packet.mid(200));
  const std::vector<CKpatPacket> packets = FrameAll(framer);
  ASSERT_EQ(packets.size(), 1U);
  EXPECT_EQ(packets[0].GetDataLength(), 300);
  EXPECT_EQ(packets[0].Data().size(), 300);
}

TEST(KpatPacket, APacketWhoseRestNeverComesLosesItsStartByte) {
  platform::Clock::Hold();
  KpatFramer framer;
  // Six bytes are the header and two of the 20 data bytes. With the 8 bytes of the second packet
  // the framer holds 14 of the 26 that it expects, and waits.
  framer.Append(BoardPacket(9, QByteArray(20, 'x')).left(6) + BoardPacket(7, "ok"));
  EXPECT_TRUE(FrameAll(framer).empty()) << "the length says that the ok packet belongs to the first";
  platform::Clock::Advance(1001ms);
  const std::vector<CKpatPacket> packets = FrameAll(framer);
  // Comes before the ASSERT, which leaves the test when it fails and would then skip this call.
  platform::Clock::SetSpeed(1);
  ASSERT_EQ(packets.size(), 1U);
  EXPECT_EQ(packets[0].GetType(), 7);
}

/// The link over a fake board on a pseudo-terminal.
class KpatLinkTest : public testing::Test {
 protected:
  KpatLinkTest() : m_link([this](const CKpatPacket& packet) { m_outputs.push_back(packet.GetType()); }) {
    // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_EQ(m_port.ConfigureSerial(kPort, 9600, Parity::None), ComResult::Ok);
    EXPECT_EQ(m_port.Open(), ComResult::Ok);
    m_link.SetProvider(&m_port);
    EXPECT_EQ(m_link.Start(), rtkReceiverError::Ok);
  }
  ~KpatLinkTest() override { m_link.Stop(); }

  ::test::FakeDevice m_device{kPort};
  framework::CComProvider m_port;
  std::vector<std::uint8_t> m_outputs;
  // Declared last and so destroyed first, while the port and the m_outputs that its callback
  // writes to still exist.
  KpatLink m_link;
};

TEST_F(KpatLinkTest, AReplyOfAnotherTypeIsPassedOver) {
  CKpatPacket request(6);
  m_device.Once(BoardPacket(6, {}).replace(1, 1, QByteArray(1, '\0')),
                BoardPacket(9, "status") + BoardPacket(64, "out") + BoardPacket(7, "serial"));
  CKpatPacket reply;
  ASSERT_EQ(m_link.SendAndWaitForReply(request, 7, reply), rtkReceiverError::Ok);
  EXPECT_EQ(reply.Data(), "serial");
  // Type 64 went to the callback; type 9, also passed over, did not.
  EXPECT_EQ(m_outputs, (std::vector<std::uint8_t>{64}));
}

TEST_F(KpatLinkTest, ANakRefusesACommandOnlyOnceTheFramingIsInStep) {
  CKpatPacket first(1);
  first.Finish();
  // Straight after a damaged packet the NAK is not believed; the request times out.
  QByteArray damaged = BoardPacket(9, "abc");
  // Changes the "b" of "abc", so that the checksum no longer fits.
  damaged[5] = 'X';
  m_device.Once(first.Bytes(), damaged + QByteArray(1, char{0x15}));
  ::test::FastClock fast;
  // A fresh packet of the same type as first, which serves only to give the device the bytes to
  // expect.
  CKpatPacket ignored(1);
  EXPECT_EQ(m_link.SendAndWaitForAck(ignored), rtkReceiverError::NoFreshData);

  CKpatPacket refused(1);
  // The same NAK now follows an intact packet, so it counts as a refusal and the request does not
  // run into its timeout.
  m_device.Once(first.Bytes(), BoardPacket(9, "abc") + QByteArray(1, char{0x15}));
  EXPECT_EQ(m_link.SendAndWaitForAck(refused), rtkReceiverError::CommandRefused);
  CKpatPacket accepted(1);
  m_device.Once(first.Bytes(), QByteArray(1, char{0x06}));
  EXPECT_EQ(m_link.SendAndWaitForAck(accepted), rtkReceiverError::Ok);
}

// The board sends the directory and a file in runs of packets, which the request takes one at a time, with work
// between: writing the block to the card, say. None of them may be framed over the one before it.
TEST_F(KpatLinkTest, EachDirectoryReplyAndFileBlockOfARunWaitsToBeTaken) {
  constexpr auto kWorkBetween = 20ms;
  m_device.Send(BoardPacket(KpatLink::kDirectoryType, "d1") + BoardPacket(KpatLink::kDirectoryType, "d2") +
                BoardPacket(KpatLink::kDirectoryType, "d3"));
  QByteArray directory;
  for (int i = 0; i < 3; ++i) {
    CKpatPacket reply;
    ASSERT_EQ(m_link.WaitForUnasked(KpatLink::kDirectoryType, reply, KpatLink::kReplyTimeout), rtkReceiverError::Ok)
        << "reply " << i + 1;
    directory += reply.Data();
    platform::Clock::Sleep(kWorkBetween);
  }
  // The joined text shows loss and order at once: a second reply framed over the first would not
  // give "d1d2d3".
  EXPECT_EQ(directory, "d1d2d3");

  m_device.Send(BoardFileBlock("b1") + BoardFileBlock("b2") + BoardFileBlock("b3"));
  QByteArray file;
  for (int i = 0; i < 3; ++i) {
    const std::optional<CKpatPacket> block = m_link.WaitForFileReply(KpatLink::kReplyTimeout);
    ASSERT_TRUE(block) << "block " << i + 1;
    file += block->Data();
    platform::Clock::Sleep(kWorkBetween);
  }
  EXPECT_EQ(file, "b1b2b3");
}

TEST_F(KpatLinkTest, WithoutAnOpenPortNothingIsSent) {
  // Takes the provider away from a link that is already started. The result is Failed, not the
  // NoFreshData of a request that timed out.
  m_link.SetProvider(nullptr);
  CKpatPacket request(1);
  EXPECT_EQ(m_link.SendAndWaitForAck(request), rtkReceiverError::Failed);
}

}  // namespace
}  // namespace rtk::test
