#pragma once

#include <functional>

#include "corvane/format/parsed_value.h"
#include "corvane/format/ui/edit_field.h"

namespace corvane {

/// One kind of measured-value field: how its text is read and written, and what it accepts.
struct MeasuredField {
  std::function<std::optional<ParsedValue>(const QString& text)> parse;
  std::function<QString(double value)> format;
  /// Fails the exchange for a value that the field does not accept.
  std::function<void(CDataExchange& dx, double value)> check = {};
  /// Shown for a text that `parse` refuses. Without a message the exchange goes on.
  TextId message = kNotAValue;
  /// Shows a typed value in the field's own form too, where the dialog asks for it and this says that the form stands
  /// for the value; a typed text that the form would not say as well stays as it is.
  std::function<bool(const QString& shown, double value)> showsTyped = {};

  /// False only for a refused text without a message. A member that fails its check still takes the value.
  bool Exchange(CDataExchange& dx, ControlId id, double& value) const;
};

/// For parsers that never convert or derive.
[[nodiscard]] std::optional<ParsedValue> AsTyped(std::optional<double> value);

}  // namespace corvane
