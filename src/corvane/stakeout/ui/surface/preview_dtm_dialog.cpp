/*
 * Fills the preview map as the dialog opens: the surface and its corners if one is set, the
 * station setup in conventional mode, then a view reset.
 */
#include "corvane/stakeout/ui/surface/preview_dtm_dialog.h"

#include "corvane/map/ui/map_button.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/ui/surface/surface_drawing.h"

namespace corvane {

void CPreviewDtmDlg::OnInitDialog() {
  CPreviewDialog::OnInitDialog();
  CPreviewMapCtrl& map = GetMap();
  if (m_pSurface) {
    DrawSurfaceOnPreview(map, *m_pSurface);
    DrawSurfaceCorners(map, *m_pSurface);
  }
  if (GetSettings().IsConventionalMode()) DrawStationSetupOnMap(map, true);
  map.ResetView();
}

}  // namespace corvane
