#pragma once

#include "corvane/map/ui/preview_dialog.h"

namespace corvane {

class CDtm;

/// One surface of the job in a plan map, so that the surveyor can check it before choosing it. The title's suffix
/// is the caller's.
class CPreviewDtmDlg : public CPreviewDialog {
 public:
  /// Borrowed; may be null.
  const CDtm* m_pSurface = nullptr;

 protected:
  void OnInitDialog() override;
};

}  // namespace corvane
