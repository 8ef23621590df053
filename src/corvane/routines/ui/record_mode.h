#pragma once

#include <deque>
#include <memory>

#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/solution_input.h"
#include "instruments/shot_data.h"

namespace corvane {

class CResultListControl;

/// The surveyor measures with the instrument's own key: each shot recorded on the instrument is stored at once as a
/// sideshot, with the name, description and target of the page. While recording the page cannot be covered and the
/// station setup is locked.
class CRecordMode : public CSolutionInput {
 public:
  CRecordMode(const JobHandle& job, const QString& pointName);
  ~CRecordMode() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }
  bool CanCloseAll(bool opening) override;

  [[nodiscard]] virtual bool CanBeCovered() const { return !m_recording; }
  virtual bool OnUncovered();
  [[nodiscard]] bool IsRecording() const { return m_recording; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void RefreshSetupText();
  void RedrawTraverse();
  void OnStartStop();
  void OnStationSetup();
  void ShowInstructions();
  /// Takes a copy of the recorded shot, and stores the shots that wait one after the other.
  bool OnRecordedShot(const CShotData& shot);
  [[nodiscard]] bool StoreShot(CShotData shot);
  void ShowStoredPoint(const CPointRecord& point, const CShotData& shot);

  JobHandle m_job;
  QString m_setupText;
  QString m_description;
  QString m_pointName;
  CCompoundStorePointNoOptionControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  std::unique_ptr<CResultListControl> m_summary;
  bool m_recording = false;
  /// Shots recorded while an earlier one is being stored, as when its point prompt is open.
  std::deque<CShotData> m_waitingShots;
  bool m_storing = false;
};

/// The main frame's command: the page, for an instrument with a record mode.
void RunRecordMode(const JobHandle& job);

}  // namespace corvane
