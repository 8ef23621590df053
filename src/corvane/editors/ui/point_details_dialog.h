#pragma once

#include "corvane/editors/ui/edit_point_dialog.h"

namespace corvane {

/// The list of all that the job knows about a point.
class CEditPointDetail : public CEasyTabPage {
 public:
  CEditPointDetail(const JobHandle& job, const CPointRecord* point);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  JobHandle m_job;
  const CPointRecord* m_point;
  CResultListControl m_lines;
};

/// A point of `job`, or any other, shown but not changed.
class CPointDetails : public CDialogCE {
 public:
  /// Without a point the list stays empty.
  CPointDetails(const JobHandle& job, CPointRecord* point, Window* owner = nullptr);

  /// Whether the derivation may open the raw data behind the point.
  void SetShowRawData(bool show) {
    if (m_derivation) m_derivation->m_showRawData = show;
  }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CEasyTab m_tabs;
  CEditPointDetail m_detail;
  std::unique_ptr<CEditPointDerivation> m_derivation;
  std::unique_ptr<CEditPointNotes> m_notes;
};

}  // namespace corvane
