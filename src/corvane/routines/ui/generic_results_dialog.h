#pragma once

#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Shows a result list that its caller has filled beforehand.
class CGenericResultsDlg : public CDialogCE {
 public:
  explicit CGenericResultsDlg(Window* owner = nullptr);

  [[nodiscard]] CResultListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CResultListControl m_list;
};

}  // namespace corvane
