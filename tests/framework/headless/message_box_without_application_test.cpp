// A library used by a program without windows, or before its application object exists, must never wait for an answer
// that no one can give: the message is logged and the box gives the answer of Escape. This program has its own main,
// as the rest of the tests run inside a QApplication.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QStringList>

#include "framework/ui/message_box.h"

namespace framework {
namespace {

/// Collects what is logged while it lives.
class LogCapture {
 public:
  LogCapture() { m_previous = qInstallMessageHandler(&LogCapture::Collect); }
  ~LogCapture() { qInstallMessageHandler(m_previous); }

  static QStringList Lines() {
    const std::scoped_lock lock(s_lock);
    return s_lines;
  }

 private:
  static void Collect(QtMsgType, const QMessageLogContext&, const QString& text) {
    const std::scoped_lock lock(s_lock);
    s_lines.push_back(text);
  }

  static inline std::mutex s_lock;
  static inline QStringList s_lines;
  QtMessageHandler m_previous = nullptr;
};

struct Case {
  MessageStyle style;
  DialogResult escape;
};

constexpr Case kCases[] = {
    {MessageStyle::Ok, DialogResult::Ok},
    {MessageStyle::OkCancel | MessageStyle::Question, DialogResult::Cancel},
    {MessageStyle::YesNoCancel, DialogResult::Cancel},
    {MessageStyle::YesNo | MessageStyle::Warning, DialogResult::No},
    {MessageStyle::RetryCancel | MessageStyle::Error, DialogResult::Cancel},
};

/// Asks every style on this thread and on a worker, and checks each answer and that each text reached the log.
void ExpectEscapeAnswersAndLoggedTexts(const QString& context) {
  const LogCapture log;
  for (const auto& [style, escape] : kCases) {
    const QString text = QString("%1: style %2").arg(context).arg(static_cast<unsigned>(style));
    bool doNotShow = true;
    EXPECT_EQ(ShowMessageBoxCE(text, "Title", style, &doNotShow), escape) << text.toStdString();
    EXPECT_FALSE(doNotShow) << "A box that was never shown cannot have been switched off";

    const QString fromWorker = text + " from a worker";
    auto answer = std::async(std::launch::async, [&] { return ShowMessageBoxCE(fromWorker, {}, style, nullptr); });
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "The worker waits for ever";
    EXPECT_EQ(answer.get(), escape);

    EXPECT_TRUE(LogCapture::Lines().contains(text)) << text.toStdString();
    EXPECT_TRUE(LogCapture::Lines().contains(fromWorker)) << fromWorker.toStdString();
  }
}

// Tests run in the order written: the first before any application object exists.
TEST(MessageBoxWithoutApplication, BeforeAnyApplicationTheEscapeAnswerIsGivenAndTheTextLogged) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  ExpectEscapeAnswersAndLoggedTexts("No application");
}

TEST(MessageBoxWithoutApplication, AProgramWithoutWindowsGetsTheEscapeAnswerToo) {
  int argc = 1;
  char name[] = "headless";
  char* argv[] = {name, nullptr};
  const QCoreApplication application(argc, argv);
  ExpectEscapeAnswersAndLoggedTexts("No windows");
}

}  // namespace
}  // namespace framework

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("LC_ALL", "C.UTF-8");
  return RUN_ALL_TESTS();
}
