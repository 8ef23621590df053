/*
 * Checks which receiver results count as success and which raise a message. A message, with the
 * answer the scripted user gives it, is announced before the call that shows it.
 */
#include "corvane/settings/receiver_prompts.h"

#include "support/surveyor.h"

namespace corvane {
namespace {

TEST(ReceiverPrompts, SuccessAndCancellationShowNothing) {
  const test::Surveyor surveyor;
  // Code 4 is not zero but still counts as success.
  for (const auto& [code, expected] : {std::pair{0, true}, {4, true}, {3, false}}) {
    const auto result = static_cast<rtkReceiverError>(code);
    EXPECT_EQ(CheckRtkResult(result), expected);
    EXPECT_EQ(CheckRtkResultWithDetail(result, "COM1"), expected);
    EXPECT_EQ(PromptRetryOnRtkError(result), expected);
  }
  // Busy does have a text, as the next test shows, but with true as the second argument the call
  // only returns false.
  EXPECT_FALSE(CheckRtkResult(rtkReceiverError::Busy, true));
}

TEST(ReceiverPrompts, AFailureShowsTheLibrarysText) {
  test::Surveyor surveyor;
  const QString text = rtkGetErrorString(rtkReceiverError::Busy);
  surveyor.ExpectMessage(text + " COM1");
  EXPECT_FALSE(CheckRtkResultWithDetail(rtkReceiverError::Busy, "COM1"));

  for (const DialogResult answer : {DialogResult::Retry, DialogResult::Cancel}) {
    surveyor.ExpectMessage(text, answer);
    EXPECT_EQ(PromptRetryOnRtkError(rtkReceiverError::Busy), answer == DialogResult::Retry);
  }
}

}  // namespace
}  // namespace corvane
