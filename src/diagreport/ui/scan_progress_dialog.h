#pragma once

#include <atomic>

#include "diagreport/report_builder.h"
#include "diagreport/ui/language_dialog.h"

namespace diagreport {

/// The progress of one report collection: a row for each section with its busy or done mark and the item it checks,
/// and Cancel. It is modeless over the main window; the worker reaches it through `ProgressRows`, whose calls it serves
/// on the user-interface thread.
class CScanProgressDlg : public CLanguageDialog, public ProgressRows {
 public:
  explicit CScanProgressDlg(ReportMode mode, Window* owner = nullptr);
  ~CScanProgressDlg() override;

  void SetStatusText(StatusText field, const QString& text) override;
  void SetRowIcon(ProgressRow row, RowIcon icon) override;
  [[nodiscard]] bool IsCancelRequested() const override { return m_cancelled; }
  /// As the Cancel button does.
  void OnCancelRequest() { OnCancel(); }

 protected:
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  void ShowStatusText(StatusText field, const QString& text);
  void ShowRowIcon(ProgressRow row, RowIcon icon);

  bool m_detailed;
  std::atomic<bool> m_cancelled = false;
};

}  // namespace diagreport
