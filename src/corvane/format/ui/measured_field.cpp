#include "corvane/format/ui/measured_field.h"

#include "corvane/format/number_format.h"

namespace corvane {

bool MeasuredField::Exchange(CDataExchange& dx, ControlId id, double& value) const {
  const EditField field(dx, id, kMaxNumberLength);
  if (dx.IsLoading()) field.SetText(format(value));
  if (!field.IsRead()) return true;

  // A field shows fewer decimals than a value holds: one that the surveyor left as it was keeps the stored value.
  const QString text = field.GetText();
  if (!ShowsAsUnset(value) && text == format(value)) {
    if (check) check(dx, value);
    return true;
  }

  const std::optional<ParsedValue> parsed = parse(text);
  if (!parsed && !message) return false;

  value = field.Require(parsed, message).value;
  if (check) check(dx, value);
  if (!ShouldRewriteField(dx)) return true;
  if (parsed->derived) {
    field.SetText(format(value));
  } else if (showsTyped) {
    const QString shown = format(value);
    if (showsTyped(shown, value)) field.SetText(shown);
  }
  return true;
}

std::optional<ParsedValue> AsTyped(std::optional<double> value) {
  if (!value) return {};
  return ParsedValue{*value};
}

}  // namespace corvane
