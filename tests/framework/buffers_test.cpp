/*
 * Checks a ring of ten bytes in its two modes, refusing or overwriting when full, by writing
 * across its end and reading back.
 */
#include "framework/containers/circular_buffer.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using WhenFull = CCircularBuffer::WhenFull;

QByteArray Take(CCircularBuffer& ring, qsizetype count) {
  QByteArray bytes(count, '\0');
  return bytes.left(ring.Read(bytes).value());
}

TEST(CircularBuffer, WrapsRoundAndRefusesWhatDoesNotFit) {
  CCircularBuffer ring(10, WhenFull::Refuse);
  ASSERT_TRUE(ring.Write("01234567"));
  EXPECT_FALSE(ring.Write("abc"));
  ring.Skip(5);
  // Three bytes are left, so these seven fill the ring exactly and wrap round its end.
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
  // Eleven bytes can never fit in ten, so even this mode refuses them whole and keeps the content.
  EXPECT_FALSE(ring.Write("eleven long"));
  EXPECT_EQ(ring.GetOverrunCount(), 1);
  EXPECT_EQ(Take(ring, 10), "1234567abc");
}

}  // namespace
}  // namespace framework
