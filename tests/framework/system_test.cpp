/*
 * Checks how messages reach the main window from its own thread and from workers, how text is
 * split and narrowed, how profile values are held in the registry, and the form of a map link. In
 * the message tests a FakeMainWindow makes itself the main window as it is built, and what was
 * posted to it arrives once the event queue runs. The profile tests reload the registry between
 * changing it and reading it, so that they read what was stored.
 */
#include <future>
#include <limits>

#include <QCoreApplication>

#include "framework/system/host_device.h"
#include "framework/system/main_window.h"
#include "framework/system/profile.h"
#include "framework/text/narrow_text.h"
#include "framework/text/tokens.h"
#include "platform/system/registry.h"
#include "platform/system/ui_thread.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Stands in for the program's main window: it answers the job folder, keeps the feedback sounds in
// the order they arrive, and returns whether it was called on the user-interface thread.
class FakeMainWindow : public MessageTarget {
 public:
  FakeMainWindow() {
    OpenHandle();
    SetMainWindow(GetHandle());
  }

  std::vector<FeedbackSound> sounds;

 protected:
  Param WindowProc(const Message& message) override {
    // The sender passes the address of its own string, so the answer is written straight into it
    // while the sender waits.
    if (message.id == kMsgGetJobFolder) *message.wParam.As<QString*>() = "/jobs/";
    if (message.id == kMsgFeedbackSound) sounds.push_back(message.wParam.As<FeedbackSound>());
    return IsUiThread();
  }
};

TEST(MainWindowMessages, WorkersPostButNeverBlock) {
  FakeMainWindow window;
  EXPECT_EQ(GetCurrentJobFolder(), "/jobs/");

  // get() holds the user-interface thread until the worker ends, so a worker that waited for the
  // window would never finish. It is given an empty folder instead, and its sound is posted.
  std::async(std::launch::async, [] {
    EXPECT_EQ(GetCurrentJobFolder(), "");
    PlayFeedbackSound(FeedbackSound::PointStored);
  }).get();
  PlayFeedbackSound(FeedbackSound::Error);
  QCoreApplication::processEvents();
  // Error was played second but comes first: on the window's own thread it is delivered at once,
  // while PointStored lies in the queue until processEvents.
  EXPECT_THAT(window.sounds, ElementsAre(FeedbackSound::Error, FeedbackSound::PointStored));
}

TEST(MainWindowMessages, AWindowThatHasGoneIsForgottenWithItsMail) {
  {
    const FakeMainWindow window;
    EXPECT_TRUE(PostToMainWindow(kMsgFeedbackSound));
  }
  EXPECT_FALSE(PostToMainWindow(kMsgFeedbackSound));
  EXPECT_EQ(GetMainWindow(), WindowHandle::None);

  // The successor is there before the queue runs, so mail kept for whichever window is the main
  // one would show up in its sounds.
  const FakeMainWindow successor;
  QCoreApplication::processEvents();
  EXPECT_TRUE(successor.sounds.empty());
}

TEST(MainWindowMessages, AWaitingUiThreadServesAWorkersSend) {
  const FakeMainWindow window;
  auto answer = std::async(std::launch::async, [&] { return SendMessage(window.GetHandle(), kMsgAskSetting); });
  // The worker's send is answered on this thread, so waiting on the future alone would stop both.
  ASSERT_TRUE(WaitServingWorkers([&] { return answer.wait_for(0s) == std::future_status::ready; }, 10s));
  EXPECT_TRUE(answer.get());
}

TEST(Tokens, RunsOfDelimitersCountAsOne) {
  const QString text = "  12, 3.5x ,";
  int position = 0;
  EXPECT_EQ(NextTokenAsLong(text, " ,", position), 12);
  // The "12" ends at 4, and the comma and blank after it are passed over as one run, which leaves
  // 6, the "3" of "3.5x". After that only delimiters remain, hence -1.
  EXPECT_EQ(position, 6);
  EXPECT_EQ(NextTokenAsDouble(text, " ,", position), 3.5);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(NextToken(text, " ,", position), "");
}

TEST(NarrowText, NeedsRoomForTheTerminator) {
  EXPECT_EQ(ToNarrow(u"ABCÄ", 4), std::nullopt);
  // Ä takes one byte, so four letters need four bytes and a fifth for the terminator; with less
  // room there is no result, not a cut one.
  EXPECT_EQ(ToNarrow(u"ABCÄ", 5), QByteArray("ABC\xC4"));
}

TEST(Profile, ADoubleIsItsEightBytes) {
  ASSERT_TRUE(WriteProfileDouble("Setup", "Height", 2.5));
  ASSERT_TRUE(WriteProfileBinary("Setup", "Short", "1234"));
  Registry::User().Reload();
  // 2.5 is 4004000000000000 in hexadecimal, stored with its lowest byte first. "Short" has four
  // bytes in place of eight and so gives the default.
  EXPECT_EQ(Registry::User().GetBinary("Software\\Halvor Data Systems\\Corvane\\Setup", "Height"),
            QByteArray::fromHex("0000000000000440"));
  EXPECT_EQ(GetProfileDouble("Setup", "Height", -1), 2.5);
  EXPECT_EQ(GetProfileDouble("Setup", "Short", -1), -1);
}

TEST(Profile, AValueThatNoSettingHoldsGivesTheDefault) {
  test::WriteFile("UserRegistry.json", R"({"Software\\Halvor Data Systems\\Corvane\\Export": {
      "Delimiter": 9223372036854775808, "Columns": 4294967296, "Half": 2.5, "Rows": 12,
      "Scale": {"hex": "000000000000f87f"}, "Offset": {"hex": "000000000000f07f"},
      "Width": {"hex": "00000000000014g40"}, "Height": {"hex": "000000000000144"}, "Depth": {"bytes": "00"},
      "Title": true, "Footer": null, "Header": ["CSV"]}})");
  Registry::User().Reload();
  EXPECT_EQ(GetProfileInt("Export", "Delimiter", 44), 44) << "2^63 is not read as 0";
  // 2^32 cut to 32 bits would be 0; the default shows that it is refused.
  EXPECT_EQ(GetProfileInt("Export", "Columns", 3), 3);
  EXPECT_EQ(GetProfileInt("Export", "Half", 7), 7);
  EXPECT_EQ(GetProfileInt("Export", "Rows", 7), 12);
  EXPECT_EQ(GetProfileDouble("Export", "Scale", 1), 1) << "not a number";
  EXPECT_EQ(GetProfileDouble("Export", "Offset", 0), 0) << "infinity";
  // Damaged digits are not passed over to read other bytes, 5 here.
  EXPECT_EQ(GetProfileDouble("Export", "Width", 1), 1);
  // Fifteen digits make no whole number of bytes, and Depth has no "hex" entry.
  EXPECT_EQ(GetProfileDouble("Export", "Height", 1), 1);
  EXPECT_EQ(GetProfileDouble("Export", "Depth", 1), 1);
  for (const char* name : {"Title", "Footer", "Header"})
    EXPECT_EQ(GetProfileString("Export", name, "CSV"), "CSV") << name;

  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(WriteProfileDouble("Export", "Scale", bad));
  }
  Registry::User().Reload();
  // These are still the bytes from the file; infinity, the last value tried, would have left
  // 000000000000f07f.
  EXPECT_EQ(Registry::User().GetBinary("Software\\Halvor Data Systems\\Corvane\\Export", "Scale"),
            QByteArray::fromHex("000000000000f87f"))
      << "nothing written";
}

TEST(MapLink, GivesDegreesToEightPlaces) {
  // The angles go in as radians: 0.5 times 180/π is 28.647889757, rounded to 28.64788976.
  EXPECT_TRUE(MapLinkForPosition(0.5, -1.0).endsWith("/maps?q=28.64788976,-57.29577951"));
}

}  // namespace
}  // namespace framework
