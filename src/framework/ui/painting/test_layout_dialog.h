#pragma once

#include "framework/ui/dialog.h"
#include "framework/ui/painting/layout_controls.h"
#include "framework/ui/precise_timer.h"

namespace framework {

/// Shows a layout button whose texts change five times a second, for checking how such faces behave on a device.
class CTestLayoutDialog : public CDialogCE {
 public:
  CTestLayoutDialog();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;

 private:
  CLayoutItem& AddRow(int textCount);
  void OnTick();

  CLayoutButton m_button;
  CPreciseTimer m_timer;
  std::vector<CTextItem*> m_texts;
};

}  // namespace framework
