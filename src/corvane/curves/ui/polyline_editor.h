#pragma once

#include <memory>

#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CPreviewMapCtrl;

/// Edits one polyline on a copy of its own: from points picked on the map, from a typed point list, point by point in
/// the set editor, or its name, layer and codes. Nothing reaches the job until the caller copies the result back.
class CEditPolylinesEditor : public CDialogCE {
 public:
  explicit CEditPolylinesEditor(const JobHandle& job, bool readOnly = false, Window* owner = nullptr);
  ~CEditPolylinesEditor() override;

  /// Before the run: the polyline to edit, or none for a new one.
  void Load(const CPolyRecord& polyline) { m_polyline.CopySegmentsFrom(polyline, /*copyIdentity=*/true); }
  void SetNewPolyline() { m_isNew = true; }
  /// After OK: writes the edited polyline, its name, layer and codes too, into the given one.
  void CopyInto(CPolyRecord& polyline) const { polyline.CopySegmentsFrom(m_polyline, /*copyIdentity=*/true); }
  [[nodiscard]] const CPolyRecord& GetPolyline() const { return m_polyline; }

  bool QueryCancel() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool CanEdit() const { return !m_readOnly && !m_polyline.IsTemporaryRecord(); }
  void Refresh();
  void Changed();
  void OnFromMap();
  void OnPointList();
  void OnSetEditor();
  void OnClear();
  void OnProperties();

  JobHandle m_job;
  /// A line drawn for the job, which is told of its edits.
  CPolyRecord m_polyline;
  std::unique_ptr<CPreviewMapCtrl> m_map;
  bool m_readOnly;
  bool m_isNew = false;
};

}  // namespace corvane
