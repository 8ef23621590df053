#pragma once

#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// A preview map that fills the window, for a routine's previews.
class CPreviewDialog : public CDialogCE {
 public:
  CPreviewDialog();

  [[nodiscard]] CPreviewMapCtrl& GetMap() { return m_map; }
  /// Follows the title after a dash; without one, the job's name does.
  QString m_captionSuffix;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CPreviewMapCtrl m_map;
};

}  // namespace corvane
