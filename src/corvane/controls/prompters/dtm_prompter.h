#pragma once

#include "corvane/controls/rows/surface_row.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks for a surface of the job, showing the one chosen on a small map. It starts from the remembered surface, or
/// else the job's first; after OK the opener reads `m_idSurface` and remembers it.
class CDtmPrompter : public CDialogCE {
 public:
  CDtmPrompter();

  CDbId m_idSurface;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSurfaceChosen();
  void ShowSurface(CDbId id);

  CCompoundDtmControl m_surface;
  CMiniPreviewMapCtrl m_map;
  CDbId m_shown;
};

/// The surface that the surface prompter offers first, for the program's run; none at its start.
[[nodiscard]] CDbId& RememberedPromptSurface();

}  // namespace corvane
