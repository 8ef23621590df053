#pragma once

#include "framework/ui/dialog_shared.h"

namespace framework {

/// The progress box of a long operation on the user-interface thread. The operation updates it and, between its steps,
/// asks `PumpAndCheckClosed` whether the surveyor has cancelled. It closes with the object at the latest.
class CCancelDialog : public CDialogCEShared {
 public:
  explicit CCancelDialog(Window* owner = nullptr);

  /// These two count from the next `Create`.
  void SetNoCancel(bool noCancel = true) { m_noCancel = noCancel; }
  void SetCancelText(const QString& text) { m_cancelText = text; }
  [[nodiscard]] bool IsNoCancel() const { return m_noCancel; }
  /// Any key cancels.
  void SetCancelOnKey(bool cancel = true) { m_cancelOnKey = cancel; }

  virtual bool Create(const QString& title, const QString& status, bool showProgress = true, int rangeStart = 0,
                      int rangeEnd = 100);
  /// False for a box without a bar.
  bool SetProgress(int position);
  [[nodiscard]] int GetPercentage() const { return m_percentage; }
  void SetStatusText(const QString& text);
  [[nodiscard]] const QString& GetStatusText() const { return m_status; }

  void ShowDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  void OnClose() override { OnCancel(); }

 protected:
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  QString m_status;
  QString m_cancelText;
  int m_rangeStart = 0;
  int m_rangeEnd = 100;
  int m_percentage = 0;
  bool m_showProgress = false;
  bool m_noCancel = false;
  bool m_cancelOnKey = false;
};

}  // namespace framework
