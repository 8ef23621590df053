#include "rtk/datalink/network_services.h"

#include <mutex>

#include "platform/text/code_pages.h"

namespace rtk {

namespace {

std::mutex g_traceLock;

}  // namespace

bool InitSockets() {
  return true;
}

bool ShutdownSockets() {
  return true;
}

bool LogModemTraffic(platform::File* trace, const QString& text, TraceDirection direction) {
  if (!trace || text.isEmpty()) return false;
  // The time is read under the lock as well: the C library's time zone is not for several threads at once.
  const std::scoped_lock lock(g_traceLock);
  const QByteArray line = platform::EncodeText(FormatTraceLine(text, direction) + "\r\n");
  return trace->IsOpen() && trace->Seek(trace->Size()) && trace->Write(line);
}

}  // namespace rtk
