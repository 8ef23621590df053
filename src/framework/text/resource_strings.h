#pragma once

#include <QString>

#include "framework/namespace.h"
#include "platform/resource_ids.h"
#include "platform/text/format.h"

// Texts by id, and their formatting. Every function here takes positional ("%1") and printf-style ("%s") texts alike.
namespace framework {

/// Empty for id 0 and for an id that the module lacks.
[[nodiscard]] QString LoadResourceString(TextId id);

template <typename... Arguments>
[[nodiscard]] QString FormatStringValue(const QString& format, const Arguments&... arguments) {
  return Format(format, arguments...);
}

template <typename... Arguments>
[[nodiscard]] QString FormatResourceStringValue(TextId format, const Arguments&... arguments) {
  return Format(LoadResourceString(format), arguments...);
}

template <typename... Arguments>
[[nodiscard]] QString FormatToString(const QString& format, const Arguments&... arguments) {
  return Format(format, arguments...);
}

template <typename... Arguments>
[[nodiscard]] QString FormatResourceToString(TextId format, const Arguments&... arguments) {
  return FormatResourceStringValue(format, arguments...);
}

template <typename... Arguments>
void FormatString(QString& result, const QString& format, const Arguments&... arguments) {
  result = Format(format, arguments...);
}

template <typename... Arguments>
void FormatResourceString(QString& result, TextId format, const Arguments&... arguments) {
  result = FormatResourceStringValue(format, arguments...);
}

/// The system's text for this thread's last failure, or the code in decimal when it has none.
[[nodiscard]] QString GetLastErrorText();

}  // namespace framework
