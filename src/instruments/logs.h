#pragma once

#include <QString>

#include "instruments/namespace.h"
#include "platform/text/format.h"

// The library's two logs, in the home's folder "Logs". Any thread may write; a line that cannot be written is lost.
namespace instruments {

enum class LogKind { In, Out, Note };

/// Appends a line to "HVN-log.txt". In what went in or out, control characters are spelled out.
void LogCommTraffic(bool enabled, const QString& text, LogKind kind);
void CloseCommLog();

/// Switches "CVTraffic.log", the trace of the robotic links, on or off.
void SetTrafficLogging(bool on);
void WriteTrafficLog(const QString& message);

template <class... Arguments>
void WriteTrafficLog(const QString& format, const Arguments&... arguments) {
  WriteTrafficLog(Format(format, arguments...));
}

/// Longer messages are dropped, here and by iLog.
inline constexpr qsizetype kLongestLogMessage = 2047;

}  // namespace instruments
