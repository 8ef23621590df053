/*
 * Shows an int as text in an edit and, on saving, changes it only when the trimmed text is a whole
 * number within the limits, both included.
 */
#include "rtk/ui/field_exchange.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"

namespace rtk {
namespace {

constexpr TextId kEnterWholeNumber{15240};

}  // namespace

void ExchangeWholeNumber(CDataExchange& dx, ControlId id, int& value, int least, int most) {
  QString text = QString::number(value);
  DDX_Text(dx, id, text);
  if (dx.IsLoading()) return;

  const std::optional<std::int64_t> number = ReadWholeInteger(text.trimmed());
  if (!number || *number < least || *number > most) {
    if (!dx.IsQuiet()) {
      framework::MessageBoxTextType(FormatResourceStringValue(kEnterWholeNumber, least, most),
                                    framework::MessageStyle::Warning);
    }
    dx.Fail();
  }
  // This relies on Fail not returning, since number may be empty after a refused entry.
  value = static_cast<int>(*number);
}

}  // namespace rtk
