#pragma once

#include <array>

#include "corvane/controls/calculator/rpn_stack.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/dialog.h"
#include "platform/unset.h"

namespace framework {
class CEasyEdit;
class CEasyListBox;
}  // namespace framework

namespace corvane {

/// A key of the calculator, which shows its caption in a colour of its own.
class CCalculatorButton : public framework::CCustomIconTextButton {
 public:
  void SetTextColor(const QColor& colour) { SetInk(colour); }
};

/// The pocket calculator: reverse Polish on a stack that lasts the whole run, with trigonometry in degrees, radians or
/// grads and degrees-minutes-seconds arithmetic. Opened while an edit has the focus, it starts from that edit's number
/// and writes its result back there when the surveyor uses it.
class CCalculator : public CDialogCE {
 public:
  explicit CCalculator(Window* parent = nullptr);
  /// With a starting value (unset for none); the result can then be used.
  CCalculator(double value, Window* parent);
  ~CCalculator() override;

  /// Ok only when the surveyor used the result.
  DialogResult DoModal() override;
  /// The result with up to ten decimals, in the surveyor's number form; empty when there is none.
  [[nodiscard]] QString GetResultText() const;
  [[nodiscard]] double GetResultValue() const { return m_dValue; }

  static constexpr ControlId kStack{1031};
  static constexpr ControlId kEntry{288};
  static constexpr ControlId kUse{475};
  static constexpr std::size_t kKeyCount = 48;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnDestroy() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void BindKeys();
  /// Reads the entry and pushes it; false when the entry is no number in range, which has been reported.
  bool TakeEntry();
  void Operate(CalculatorOperation operation);
  void Enter();
  void ChangeSign();
  void EnterPi();
  void Drop();
  void Clear();
  void EditTop();
  void Copy();
  void Paste();
  void Use();
  void OnAngleMode();
  /// Digits and the point start an entry, or go on with it.
  void Type(const QString& text);
  void StartEntry(const QString& text);
  void EndEntry();
  /// The entry's number, or unset for an empty entry or a lone minus; nothing when it is no number in range.
  [[nodiscard]] std::optional<double> ReadEntry();
  void WriteEntry(double value);
  void RefocusEntry();
  void ShowStack();
  [[nodiscard]] CEasyEdit& EntryField() const;
  [[nodiscard]] CEasyListBox& StackList() const;

  RpnStack m_stack;
  /// The keys of the layout, in the order of the key tables.
  std::array<CCalculatorButton, kKeyCount> m_buttons;
  double m_dValue = kUnset;
  bool m_bOfferUse = false;
  int m_nAngleMode = 0;
  WindowHandle m_target = WindowHandle::None;
  bool m_bEntering = false;
};

}  // namespace corvane
