/*
 * Feeds a fresh link history ten exchange results per case and checks the status text before each
 * one and after the tenth.
 */
#include "instruments/drivers/link_history.h"

#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

TEST(LinkHistory, TheLinkIsJudgedByTheLastTenExchanges) {
  const test::InstrumentLibrary library;
  struct Case {
    int failures;
    const char* text;
  };
  // The counts sit on both sides of each change: 3 failures is still good and 4 weak, 6 still weak
  // and 7 lost.
  const Case cases[] = {{0, "Radio link good"},
                        {3, "Radio link good"},
                        {4, "Radio link weak"},
                        {6, "Radio link weak"},
                        {7, "Radio link lost"}};
  for (const Case& test : cases) {
    LinkHistory history;
    for (int exchange = 0; exchange < 10; ++exchange) {
      // With fewer than ten results recorded, the text must stay empty, even when every result so
      // far failed.
      EXPECT_EQ(history.StatusText(), "");
      // Failures come first: with 3, exchanges 0 to 2 record false and 3 to 9 record true.
      history.Record(exchange >= test.failures);
    }
    EXPECT_EQ(history.StatusText(), test.text) << test.failures;
  }
}

}  // namespace
}  // namespace instruments
