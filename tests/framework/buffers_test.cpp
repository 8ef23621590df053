#include "framework/containers/circular_buffer.h"
#include "framework/containers/serializer.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using WhenFull = CCircularBuffer::WhenFull;

QByteArray Take(CCircularBuffer& ring, qsizetype count) {
  QByteArray bytes(count, '\0');
  return bytes.left(ring.Read(bytes).value());
}

CSerializer Holding(const QByteArray& bytes) {
  CSerializer buffer(16);
  buffer.WriteBytes(bytes);
  buffer.SetPosition(0);
  return buffer;
}

TEST(CircularBuffer, WrapsRoundAndRefusesWhatDoesNotFit) {
  CCircularBuffer ring(10, WhenFull::Refuse);
  ASSERT_TRUE(ring.Write("01234567"));
  EXPECT_FALSE(ring.Write("abc"));
  ring.Skip(5);
  ASSERT_TRUE(ring.Write("abcdefg"));

  QByteArray peeked(4, '\0');
  EXPECT_EQ(ring.Peek(peeked), 4);
  EXPECT_EQ(peeked, "567a");
  EXPECT_EQ(ring.PeekAt(9), 'g');
  EXPECT_FALSE(ring.PeekAt(10));
  EXPECT_EQ(ring.Dump(6), " 63  64  65  66  67  +  -  35 \r\n");
  EXPECT_EQ(Take(ring, 10), "567abcdefg");
  EXPECT_EQ(Take(ring, 10), "");
}

TEST(CircularBuffer, OverwritingKeepsTheNewestBytes) {
  CCircularBuffer ring(10, WhenFull::OverwriteOldest);
  ASSERT_TRUE(ring.Write("01234567"));
  ASSERT_TRUE(ring.Write("abc"));
  EXPECT_FALSE(ring.Write("eleven long"));
  EXPECT_EQ(ring.GetOverrunCount(), 1);
  EXPECT_EQ(Take(ring, 10), "1234567abc");
}

TEST(Serializer, WritesAndReadsInEitherByteOrder) {
  const std::pair<bool, QByteArray> cases[] = {
      {false, "04030201 feff 0000c03f 00000000000004c0 6162 00 ac20 0000"},
      {true, "01020304 fffe 3fc00000 c004000000000000 6162 00 20ac 0000"},
  };
  for (const auto& [swap, hex] : cases) {
    CSerializer buffer(8, swap);
    buffer.WriteInt32(0x01020304);
    buffer.WriteInt16(-2);
    buffer.WriteFloat(1.5F);
    buffer.WriteDouble(-2.5);
    buffer.WriteTextA(u"ab", true);
    buffer.WriteTextW(u"€", true);
    EXPECT_EQ(buffer.GetBytes(), QByteArray::fromHex(hex));
    EXPECT_EQ(buffer.GetCapacity(), 32);

    buffer.SetPosition(0);
    EXPECT_EQ(buffer.ReadInt32(), 0x01020304);
    EXPECT_EQ(buffer.ReadInt16(), -2);
    EXPECT_EQ(buffer.ReadFloat(), 1.5F);
    EXPECT_EQ(buffer.ReadDouble(), -2.5);
    EXPECT_EQ(buffer.ReadTextA(), "ab");
    EXPECT_EQ(buffer.ReadTextW(), "€");
    EXPECT_EQ(buffer.GetRemaining(), 0);
  }
}

TEST(Serializer, NeverReachesBeyondItsCapacity) {
  CSerializer buffer(8);
  buffer.SetPosition(6);
  buffer.WriteByte('x');
  buffer.SetPosition(100);
  EXPECT_EQ(buffer.ReadDouble(), 0);
  EXPECT_EQ(buffer.ReadFixedTextA(50), "");
  buffer.WriteByte('y');
  EXPECT_EQ(buffer.GetData()[6], 'x');
  EXPECT_EQ(buffer.GetData()[100], 'y');

  buffer.SetPosition(buffer.GetCapacity() - 1);
  buffer.ReadByte();
  EXPECT_EQ(buffer.GetPosition(), buffer.GetCapacity() - 1);
}

TEST(Serializer, ReadsTokens) {
  CSerializer plain = Holding("A,,B");
  EXPECT_EQ(plain.ReadToken(",", false), "A");
  EXPECT_EQ(plain.ReadToken(",", false), "");
  EXPECT_EQ(plain.ReadToken(",", false), "B");

  CSerializer joined = Holding("A,,B");
  EXPECT_EQ(joined.ReadToken(",", true), "A,");
  EXPECT_EQ(joined.ReadByte(), 'B');
}

}  // namespace
}  // namespace framework
