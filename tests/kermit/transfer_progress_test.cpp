/*
 * Checks the texts and the Cancel handling of the box shown during a transfer. Two formatting
 * functions are run over tables of values near their rounding limits; then a real box is opened
 * and driven by simulated key presses, with no transfer behind it.
 */
#include "kermit/ui/transfer_progress.h"

#include "support/surveyor.h"
#include "support/test_kit.h"

namespace kermit {
namespace {

TEST(TransferProgressTest, ShowsSizesInBytesOrKilobytes) {
  // A kilobyte is 1024 bytes, yet 1000 bytes already show as 0.98 KB, and larger sizes lose
  // decimals: 5000000 / 1024 = 4882.8 gives 4,883.
  const std::pair<qint64, const char*> cases[] = {
      {900, "900 bytes"},
      {1000, "0.98 KB"},
      {20000, "19.5 KB"},
      {5000000, "4,883 KB"},
      {1024 * 1024 * 1024, "1,048,576 KB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatTransferSize(bytes), text) << bytes;
}

TEST(TransferProgressTest, RoundsTheTimeLeftToItsLargestUnit) {
  // Hours are rounded from the seconds, not from rounded minutes: 5380 s is 1.49 hours and gives
  // 1, where 90 minutes would have given 2.
  const std::pair<qint64, const char*> cases[] = {
      {89 * 60 + 40, ", about 1 hour left"},  // 29 minutes do not round up
      {91 * 60, ", about 2 hours left"},
      {2 * 60 + 31, ", about 3 minutes left"},
      {60, ", about 1 minute left"},
      {45, ", 45 seconds left"},
      {1, ", 1 second left"},
      {0, ""},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTimeLeft(seconds), text) << seconds;
}

TEST(TransferProgressTest, CancelAsksTheRunToStopAndEnterDoesNothing) {
  test::Surveyor surveyor;
  CTransferProgress progress;
  ASSERT_TRUE(progress.Create());
  progress.SetMessage("Sending JOB.CR5");
  progress.SetStatus("19.5 KB of 40.0 KB at 2.00 KB a second, 10 seconds left");
  surveyor.Picture("transfer_progress");
  // No run is on, so the box would stop waiting in any case; Cancel is what it reports.
  surveyor.Press(Qt::Key_Return);
  // Return must not trigger Cancel, or a stray key would end a transfer.
  EXPECT_FALSE(progress.CancelRequested());
  EXPECT_TRUE(surveyor.IsOpen(DialogId{553}));
  surveyor.Cancel();
  EXPECT_TRUE(progress.CancelRequested());
  EXPECT_TRUE(surveyor.IsOpen(DialogId{553})) << "the box stays until the run has stopped";
  EXPECT_FALSE(progress.Update(true));
  progress.Close();
}

}  // namespace
}  // namespace kermit
