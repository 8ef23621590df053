#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CKdlFeatureOnMap;
class CPolyRecord;
struct CEachOngoingFeature_Processed;

/// Lists the lines that the automatic linework is drawing from the codes of stored points: the feature and key of
/// each line, how far it has come and its points. It only reads the open feature lines.
class CKdlAutoLineworkMgr : public CDialogCE {
 public:
  explicit CKdlAutoLineworkMgr(const JobHandle& job, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  virtual void FillList();
  /// The drawn line of the selected row; null for none, or a line not drawn yet.
  [[nodiscard]] CPolyRecord* GetSelectedLine() const;

 private:
  void AddLineRow(const CKdlFeatureOnMap& feature, const CEachOngoingFeature_Processed& start);
  void AddStartRow(const CKdlFeatureOnMap& feature, const CEachOngoingFeature_Processed& start);
  void UpdateViewButton();
  void OnView();
  void OnSettings();

  JobHandle m_job;
  bool m_hasLibraryFile = false;
};

}  // namespace corvane
