#pragma once

#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Shows a batch of messages, such as those of an import: the first line of each.
class CViewResults : public CDialogCE {
 public:
  explicit CViewResults(Window* owner = nullptr);

  QStringList m_messages;
  /// Empty for the layout's own.
  QString m_title;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CResultListControl m_list;
};

}  // namespace corvane
