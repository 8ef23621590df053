/*
 * Limits how often the callback is called and passes its refusal on as false.
 */
#include "converter/library/progress_report.h"

#include <string>

namespace converter {

bool ProgressReport::Report(int stage, int percent, const QString& text, bool force) {
  if (!m_callback) return true;
  const Clock::time_point now = Clock::now();
  if (!force && now - m_last <= kInterval) return true;

  // The callback takes the address of a writable text pointer; this copy lives only until Report
  // returns.
  std::wstring line = text.toStdWString();
  wchar_t* pointer = line.data();
  if (!m_callback(stage, percent, &pointer)) return false;
  m_last = now;
  return true;
}

}  // namespace converter
