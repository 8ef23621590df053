#pragma once

#include "corvane/controls/rows/surface_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/surfaces/ui/surface_view_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDTMTin;

/// A job surface in three dimensions, with a row to choose another. It opens on the plan from above, north up
/// (south up where azimuths count from south), fitted to the surface. The network is the caller's.
class CDTM3DView : public CDialogCE {
 public:
  CDTM3DView(const JobHandle& job, CCorvaneDTMTin& network);

  /// The surface shown first; the surface chosen last by default.
  CDbId m_shownSurface;

  [[nodiscard]] CVisualCtrl& GetViewControl() { return m_view; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnSurfaceChosen();

  JobHandle m_job;
  CCorvaneDTMTin& m_network;
  CVisualCtrl m_view;
  CCompoundDtmControl m_surfaceRow;
  CDbId m_chosenSurface;
};

/// Shows the surface in the three-dimensional view, in a network made for the run.
void RunSurfaceView(const JobHandle& job, CDbId surface);
/// Asks for a surface and shows it in the three-dimensional view.
void PromptAndRunSurfaceView(const JobHandle& job);

}  // namespace corvane
