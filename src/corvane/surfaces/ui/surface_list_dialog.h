#pragma once

#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CDtm;
class CDtmDatabase;

/// The surfaces of a job: the surveyor builds one from a layer's points, changes its boundary and breaklines,
/// deletes it, imports one from a surface file, a DXF drawing or a LandXML file, and exports one as LandXML. The
/// surface of the one selected row becomes the program's current surface.
class CDtmListDlg : public CDialogCE {
 public:
  explicit CDtmListDlg(const JobHandle& job);

 protected:
  void OnInitDialog() override;

 private:
  void FillList();
  void UpdateButtons();
  /// The surface of the one selected row, or none.
  [[nodiscard]] CDtm* SelectedSurface() const;

  void OnNewSurface();
  void OnEditSurface();
  void OnDeleteSurface();
  void OnImport();
  void ImportLandXml(const QString& path);
  void ImportSurfaceFile(const QString& path, const QString& extension);
  void OnExport();

  JobHandle m_job;
  CDtmDatabase& m_surfaces;
  /// The surfaces in the rows' order.
  std::vector<CDtm*> m_rows;
};

}  // namespace corvane
