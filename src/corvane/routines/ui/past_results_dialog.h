#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Lets the surveyor pick a value that a routine has shown. If an edit had the focus, the value goes into it.
class CPastResultsDlg : public CDialogCE {
 public:
  /// `forClipboard` only words the heading; the caller does the copying.
  explicit CPastResultsDlg(bool forClipboard = false);

  DialogResult DoModal() override;
  [[nodiscard]] const QString& GetValue() const { return m_value; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  bool m_forClipboard;
  QString m_value;
};

}  // namespace corvane
