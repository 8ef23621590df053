#pragma once

#include <QString>
#include <QStringList>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/features/ui/quick_code_keypad.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CNewTrssPoint;

/// A keypad of ten codes, in pages of the surveyor's own: one tap measures a point with the instrument and stores it
/// with the code as its description or, in feature-code mode, as its feature code, and the point name moves on.
class CQuickCodes : public CSolutionInput {
 public:
  CQuickCodes(const JobHandle& job, QString pointName, Window* owner = nullptr);

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] const QStringList& GetCodes() const { return m_keypad.GetCodes(); }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void MeasureCode(const QString& code);
  /// Fills the point's feature codes from the code; false when the surveyor cancels its attributes.
  [[nodiscard]] bool TakeFeatureCode(const QString& code, CNewTrssPoint& point);

  JobHandle m_job;
  CCompoundForesightControl m_pointRow;
  QString m_pointName;
  ExistingPointAction m_entryMode = ExistingPointAction::None;
  QuickCodeKeypad m_keypad;
};

}  // namespace corvane
