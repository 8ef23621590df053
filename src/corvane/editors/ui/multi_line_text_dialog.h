#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// A text of several lines to type or change.
class CMultiLineTextlDlg : public CDialogCE {
 public:
  CMultiLineTextlDlg(QString title, QString label, QString text, Window* owner = nullptr);

  QString m_text;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  QString m_title;
  QString m_label;
};

}  // namespace corvane
