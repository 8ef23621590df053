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
  const QByteArray line = platform::EncodeText(FormatTraceLine(text, direction) + "\r\n");
  const std::scoped_lock lock(g_traceLock);
  return trace->IsOpen() && trace->Seek(trace->Size()) && trace->Write(line);
}

}  // namespace rtk
