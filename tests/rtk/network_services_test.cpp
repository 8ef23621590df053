/*
 * Checks the trace of modem traffic that LogModemTraffic writes to an open platform::File, by
 * reading the file back through TraceLines. One test fixes the layout of sent, received and
 * comment lines and the calls that are refused. The other lets three threads share one trace and
 * looks for lines that ran together.
 */
#include "rtk/datalink/network_services.h"

#include <thread>
#include <vector>

#include <QRegularExpression>

#include "support/test_kit.h"

namespace rtk {
namespace {

QStringList TraceLines(const QString& path) {
  QString text = QString::fromLatin1(::test::ReadFile(path));
  // The file ends in CR LF; with these two characters left on, the split would give an empty last
  // line and raise the count by one.
  text.chop(2);
  return text.split("\r\n");
}

TEST(ModemTraffic, EachPieceOfTrafficIsOneLineWithItsControlCharactersSpelledOut) {
  const QString path = ::test::WriteFile("trace.txt", "earlier line\r\n");
  platform::File trace;
  ASSERT_TRUE(trace.Open(path, platform::OpenMode::OpenOrCreate));
  EXPECT_TRUE(LogModemTraffic(&trace,
                              "\x02"
                              "AT\r\n\x7F\x15",
                              TraceDirection::Sent));
  EXPECT_TRUE(LogModemTraffic(&trace, "CONNECT\r", TraceDirection::Received));
  EXPECT_TRUE(LogModemTraffic(&trace, "dialling \x01 now", TraceDirection::Comment));
  EXPECT_FALSE(LogModemTraffic(&trace, "", TraceDirection::Sent));
  EXPECT_FALSE(LogModemTraffic(nullptr, "lost", TraceDirection::Sent));
  ASSERT_TRUE(trace.Close());
  EXPECT_FALSE(LogModemTraffic(&trace, "after closing", TraceDirection::Sent));

  const QString stamp = R"(\d{1,2}-\d{1,2}-\d{4} \t\d\d:\d\d:\d\d \t\d{4} \t)";
  const QStringList lines = TraceLines(path);
  // The line written before opening is kept and three are added; the refused calls, made with
  // empty text, no trace or a closed one, leave no line.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "earlier line");
  // Matched as patterns: in sent and received text a control byte becomes a name or its decimal
  // code, 0x7F giving [127d], while a comment keeps its raw byte.
  const std::vector<QString> expected{stamp + R"(OUT : \t\[STX\]AT\[CR\]\[LF\]\[127d\]\[NAK\])",
                                      stamp + R"(IN  : \tCONNECT\[CR\])",
                                      stamp + "    \\t       >>> \\tdialling \x01 now"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(QRegularExpression("^" + expected[i] + "$").match(lines[i + 1]).hasMatch())
        << lines[i + 1].toStdString();
  }
}

TEST(ModemTraffic, LinesOfDifferentThreadsNeverMix) {
  const QString path = ::test::WriteFile("threads.txt", "");
  platform::File trace;
  ASSERT_TRUE(trace.Open(path, platform::OpenMode::OpenOrCreate));
  constexpr int kLines = 300;
  std::vector<std::thread> writers;
  for (const char* text : {"first writer", "second writer", "third writer"}) {
    writers.emplace_back([&, text] {
      for (int i = 0; i < kLines; ++i) LogModemTraffic(&trace, text, TraceDirection::Received);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const QStringList lines = TraceLines(path);
  ASSERT_EQ(lines.size(), 3 * kLines);
  for (const QString& line : lines) ASSERT_TRUE(line.endsWith(" writer")) << line.toStdString();
}

}  // namespace
}  // namespace rtk
