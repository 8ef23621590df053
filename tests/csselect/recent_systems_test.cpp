/*
 * Checks how a recent system's stored text, a key and three numbers parted by form feeds, is
 * parsed and written.
 */
#include "csselect/recent_systems.h"

#include <gtest/gtest.h>

#include "support/test_kit.h"

namespace csselect {
namespace {

TEST(RecentSystemsTest, AStoredValueReadsItsKeyAndNumbersAndMendsThoseOutOfRange) {
  struct Case {
    QString text;
    bool parses;
    std::int32_t horizontal, vertical, altitude;
  };
  // Units out of range become 0 and the altitude reference becomes 3, so 99, -1 and 7 give 0, 0
  // and 3. A missing number, an empty key or a letter refuses the whole text.
  const Case cases[] = {
      {"0061\f7\f1\f3", true, 7, 1, 3}, {"0061\f99\f-1\f7", true, 0, 0, 3}, {"0061\f12\f0\f1 trailing", true, 12, 0, 1},
      {"0061\f1\f2", false, 0, 0, 0},   {"\f1\f2\f3", false, 0, 0, 0},      {"0061\fx\f2\f3", false, 0, 0, 0},
  };
  for (const Case& test : cases) {
    const auto value = tRecentSystemList::Parse(test.text);
    ASSERT_EQ(value.has_value(), test.parses) << test.text.toStdString();
    if (!value) continue;
    EXPECT_EQ(value->m_Key, "0061");
    EXPECT_EQ(value->m_HorizontalUnit, test.horizontal);
    EXPECT_EQ(value->m_VerticalUnit, test.vertical);
    EXPECT_EQ(value->m_AltitudeReference, test.altitude);
  }
  // The key may hold line breaks, since form feeds part the fields.
  EXPECT_EQ(tRecentSystemList::Format({"0061\n0041", 7, 1, 3}), "0061\n0041\f7\f1\f3");
}

}  // namespace
}  // namespace csselect
