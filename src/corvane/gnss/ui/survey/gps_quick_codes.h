#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/quick_code_keypad.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_routine_page.h"
#include "corvane/jobdata/builders/new_gps_point.h"

namespace corvane {

/// The GNSS quick codes routine: a keypad of ten codes in the surveyor's pages; one tap measures a GNSS point under
/// the current name with the code as its description or, in feature-code mode, as its feature code, and the name moves
/// on. The point is stored from one position at once, or occupied on the occupation screen when the surveying settings
/// ask for that.
class CGpsQuickCodes : public CGpsRoutinePage {
 public:
  CGpsQuickCodes(const JobHandle& job, const QString& pointName, Window* owner = nullptr);
  ~CGpsQuickCodes() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] const QString& GetPointName() const { return m_pointName; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool CanCloseAll(bool opening) override;
  void ShowStatus() override;
  void ShowWaiting(int count) override;

 private:
  void MeasureCode(const QString& code);
  void StoreAtOnce(const QString& code);
  void Occupy(const QString& code);
  [[nodiscard]] bool ReceiverTakes(const QString& code);
  /// The feature code of a point stored in feature-code mode, as the library reads it.
  void TakeFeatureCode(const QString& code);
  void ShowStoredPoint(CPointRecord* point, const CRtkPositionOutputData& position, CPointRecord* replaced,
                       bool pointOnly);
  void RefreshAntenna();
  void OnAntennaHeight();
  void OnProgramSettings();
  /// The hint on how to use the codes, over the page as soon as it shows.
  void ShowHintOnceShown();

  CCompoundForesightControl m_pointRow;
  QString m_pointName;
  ExistingPointAction m_entryMode = ExistingPointAction::None;
  int m_measurementKind = 0;
  QString m_antennaText;
  CGpsStatusButton m_statusButton{false};
  CRtkPositionOutputData m_position;
  CGpsCriteriaMonitor m_monitor;
  CNewGpsPoint m_builder;
  QuickCodeKeypad m_keypad;
};

/// The main frame's command: the routine numbering on from the last point.
void RunGpsQuickCodes(const JobHandle& job);

}  // namespace corvane
