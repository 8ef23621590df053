#include "instruments/ui/field_exchange.h"

#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

constexpr TextId kEnterNumber{9001};
constexpr TextId kEnterWholeNumber{9002};
constexpr TextId kEnterNumberInRange{9004};

[[noreturn]] void Refuse(CDataExchange& dx, const QString& reason) {
  if (!dx.IsQuiet()) MessageBoxTextType(reason, MessageStyle::Warning);
  dx.Fail();
}

}  // namespace

void ExchangeDoubleField(CDataExchange& dx, ControlId id, double& value) {
  // The minus sign stays in front, whatever the user's form is, so that the text can be read back.
  QString text = Format("%.15g", value).replace('.', GetDecimalSeparator());
  DDX_Text(dx, id, text);
  if (dx.IsLoading()) return;

  const std::optional<double> number = ReadWholeDouble(GetLocaleSettings().DelocalizeDecimal(text));
  if (!number) Refuse(dx, LoadResourceString(kEnterNumber));
  value = *number;
}

void ExchangeDoubleInRange(CDataExchange& dx, ControlId id, double& value, double least, double most) {
  double entered = value;
  ExchangeDoubleField(dx, id, entered);
  if (dx.IsLoading()) return;
  if (entered < least || entered > most) {
    Refuse(dx, FormatResourceStringValue(kEnterNumberInRange, QString::number(least), QString::number(most)));
  }
  value = entered;
}

void ExchangeWholeNumber(CDataExchange& dx, ControlId id, int& value, int least, int most) {
  QString text = QString::number(value);
  DDX_Text(dx, id, text);
  if (dx.IsLoading()) return;

  const std::optional<std::int64_t> number = ReadWholeInteger(text);
  if (!number || *number < least || *number > most)
    Refuse(dx, FormatResourceStringValue(kEnterWholeNumber, least, most));
  value = static_cast<int>(*number);
}

void ExchangeIntField(CDataExchange& dx, ControlId id, int& value) {
  if (dx.IsSaving()) {
    // A stored value that the list does not offer shows nothing chosen; it stays as it was rather than becoming 0.
    int chosen = -1;
    DDX_ComboIndex(dx, id, chosen);
    if (chosen < 0) return;
  }
  QString text = QString::number(value);
  DDX_ComboStringExact(dx, id, text);
  if (dx.IsSaving()) value = ToInt(text);
}

}  // namespace instruments
