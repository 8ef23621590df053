#pragma once

#include <vector>

#include <QString>

#include "corvane/document/job_handle.h"
#include "corvane/jobdata/record.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CLayerDatabase;
class CLayerRecord;

/// One layer's name and whether it is shown: a new layer, or a change to the one named by `m_layerId`. After OK the
/// job holds the change and `m_name` the layer's name.
class CLayerEdit : public CDialogCE {
 public:
  explicit CLayerEdit(const JobHandle& job, Window* owner = nullptr);

  /// Set before the dialog runs.
  bool m_isNewLayer = true;
  CDbId m_layerId;
  QString m_name;
  bool m_isShown = true;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  JobHandle m_job;
};

/// The job's layers: add, change and delete them. The default layer, layer "0" and a layer that holds anything stay.
class CLayerManager : public CDialogCE {
 public:
  explicit CLayerManager(const JobHandle& job, Window* owner = nullptr);

 protected:
  void OnInitDialog() override;

 private:
  void Refresh(CDbId select = {});
  void UpdateButtons();
  [[nodiscard]] CLayerRecord* SelectedLayer() const;
  void OnAdd();
  void OnEdit();
  void OnDelete();
  [[nodiscard]] CLayerDatabase& Layers() const;

  JobHandle m_job;
  std::vector<CDbId> m_rows;
};

}  // namespace corvane
