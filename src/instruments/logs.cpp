/*
 * Appends lines to two text logs, each behind its own guard, so that threads writing to the same
 * log take turns. A file is opened by the first line that needs it. After a failed open the
 * communication log tries again with the next line, while the traffic log gives up until it is
 * switched off and on again.
 */
#include "instruments/logs.h"

#include <atomic>
#include <map>

#include <QDateTime>
#include <QDir>

#include "devices/comm_trace.h"
#include "instruments/guarded.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

namespace instruments {
namespace {

/// An 8-bit text file that is only ever appended to. It is unbuffered, so a crash loses nothing that was logged.
class LogFile {
 public:
  bool Open(const QString& name) {
    const QString folder = ResolvePath(HomePath("Logs"));
    return QDir().mkpath(folder) && m_file.Open(JoinPath(folder, name), OpenMode::OpenOrCreate);
  }
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }
  void Close() { m_file = {}; }

  bool WriteLine(QString line) {
    // Line ends are first reduced to a bare \n, or the last step would turn an existing \r\n into
    // \r\r\n. "a\r\nb" ends up as "a\r\nb\r\n".
    line.replace("\r\n", "\n");
    if (!line.endsWith('\n')) line += '\n';
    return m_file.Seek(m_file.Size()) && m_file.Write(EncodeText(line.replace("\n", "\r\n")));
  }

 private:
  File m_file;
};

struct TrafficLog {
  bool m_on = false;
  bool m_openFailed = false;
  LogFile m_file;
};

Guarded<LogFile> g_commLog;
Guarded<TrafficLog> g_trafficLog;

QString CommLine(const QString& text, LogKind kind) {
  switch (kind) {
    case LogKind::In:
      return FormatTraceLine(text, TraceDirection::Received);
    case LogKind::Out:
      return FormatTraceLine(text, TraceDirection::Sent);
    case LogKind::Note:
      break;
  }
  return FormatTraceLine(text, TraceDirection::Comment);
}

/// Two digits that tell the threads apart.
int ThreadNumber() {
  static std::atomic<int> threadsSeen = 0;
  // Each thread takes its number the first time it logs and keeps it. The numbers wrap at 100, so
  // the 1st and the 101st thread share 01.
  thread_local const int number = ++threadsSeen % 100;
  return number;
}

QString TrafficLine(const QString& message) {
  // Line times count seconds from midnight UTC, while the start line written by StartTrafficFile
  // gives local time.
  const double secondsOfDay = QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay() / 1000.0;
  return Format("%02d:%0.3lf %s", ThreadNumber(), secondsOfDay, message);
}

bool StartTrafficFile(LogFile& file) {
  if (!file.Open("CVTraffic.log")) return false;
  const QString started = "> Logging started:  " + QDateTime::currentDateTime().toString("M-d-yyyy HH:mm:ss");
  for (const QString& line : QStringList{">", ">", ">", started, ">", ">", ">"}) file.WriteLine(TrafficLine(line));
  return true;
}

}  // namespace

void LogCommTraffic(bool enabled, const QString& text, LogKind kind) {
  if (!enabled || text.isEmpty()) return;
  g_commLog.Update([&](LogFile& file) {
    if (file.IsOpen() || file.Open("HVN-log.txt")) file.WriteLine(CommLine(text, kind));
  });
}

void CloseCommLog() {
  g_commLog.Update([](LogFile& file) { file.Close(); });
}

void SetTrafficLogging(bool on) {
  g_trafficLog.Update([&](TrafficLog& log) {
    // Starting from a fresh state closes the file and forgets a failed open. Switching on when
    // already on keeps both.
    if (!on) log = {};
    log.m_on = on;
  });
}

void WriteTrafficLog(const QString& message) {
  g_trafficLog.Update([&](TrafficLog& log) {
    if (!log.m_on || log.m_openFailed) return;
    if (!log.m_file.IsOpen()) log.m_openFailed = !StartTrafficFile(log.m_file);
    if (!log.m_openFailed && message.size() <= kLongestLogMessage) log.m_file.WriteLine(TrafficLine(message));
  });
}

}  // namespace instruments
