#pragma once

#include <vector>

#include "corvane/controls/lines/line_rows.h"
#include "corvane/controls/rows/layer_row.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/namespace.h"
#include "corvane/surfaces/dtm.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// What a surface built from points needs: the layer whose points make it, an optional outer boundary polyline and
/// the breakline polylines. It refuses a layer with fewer than three points that have an elevation, and a boundary
/// that the triangulation cannot start from. It writes nothing to the job.
class CDtmAddLayerDlg : public CDialogCE {
 public:
  explicit CDtmAddLayerDlg(const JobHandle& job);

  /// Fills the dialog for a change of an existing surface, whose layer is then shown but cannot be changed.
  void SetSurfaceSource(CDbId layer, CDbId boundary, const std::vector<CDbId>& breaklines);

  CDbId m_layer;
  bool m_useBoundary = false;
  /// The boundary exchanged with its row; in a change it shares the surface's boundary polyline.
  CPolyRecord m_boundary{PolyStorage::Temporary};
  std::vector<CDbId> m_breaklines;
  bool m_editing = false;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void EnableBoundaryRow();
  void EditBreaklines();
  [[nodiscard]] bool LayerHasEnoughPoints() const;
  [[nodiscard]] bool BoundaryIsAccepted() const;

  JobHandle m_job;
  CCompoundLayerControl m_layerRow;
  CCompoundPolyLineControl m_boundaryRow;
};

/// The distance unit in which a surface file's coordinates are written; it starts on the job's distance unit.
class CDtmUnitDlg : public CDialogCE {
 public:
  CDtmUnitDlg();

  SurfaceFileUnit m_unit = SurfaceFileUnit::Metres;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

}  // namespace corvane
