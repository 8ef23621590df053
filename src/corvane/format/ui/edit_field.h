#pragma once

#include <optional>

#include <QString>

#include "corvane/format/ui/field_checks.h"

namespace corvane {

inline constexpr int kMaxLongTextLength = 256;

/// One edit control during an exchange: the frame in which the program's own fields are written. A disabled control is
/// loaded but not saved, so its member keeps its value.
class EditField {
 public:
  /// Makes the control the one to which a failure returns the focus, and limits what can be typed into it.
  EditField(CDataExchange& dx, ControlId id, int maxLength);

  /// Whether the exchange is taking this control's text.
  [[nodiscard]] bool IsRead() const { return m_dx.IsSaving() && m_control.IsWindowEnabled(); }
  [[nodiscard]] QString GetText() const { return m_control.GetWindowText(); }
  void SetText(const QString& text) const { m_control.SetWindowText(text); }

  /// Moves a text member either way. True when it was read.
  bool Exchange(QString& text) const;

  /// What a parser made of the text; if nothing, the exchange fails with `message`.
  template <typename Value>
  [[nodiscard]] Value Require(const std::optional<Value>& parsed, TextId message) const {
    if (!parsed) FailDataExchange(m_dx, message);
    return *parsed;
  }

 private:
  CDataExchange& m_dx;
  Window& m_control;
};

}  // namespace corvane
