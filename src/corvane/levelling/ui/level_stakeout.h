#pragma once

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/levelling/ui/level_backsight_information.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CLevelResultListControl;

/// Picks the design point to stake with the level and opens its result screen, with or without a backsight first.
/// Ends with 0 once a point was staked, -3 when the readings were abandoned, Cancel otherwise.
class CLevelStakeoutSelectWithKnownBS : public CDialogCE {
 public:
  CLevelStakeoutSelectWithKnownBS(const JobHandle& job, CLevelResultListControl* list);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnStake();

  JobHandle m_job;
  CLevelResultListControl* m_list;
  QString m_loopName;
  QString m_designPointName;
  CLevelBacksightInformation m_backsightInformation;
  CCompoundExistingPointControl m_designPoint;
};

}  // namespace corvane
