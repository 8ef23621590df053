#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks, before a GNSS survey in a job without a coordinate system, whether the job keeps its own local system (fitted
/// by calibration) or takes one from the coordinate-system database. The answer may be remembered.
class CGpsEasyStartSurveyPromptProjection : public CDialogCE {
 public:
  /// The remembered answers, in the program profile under the prompt's id.
  enum class Answer { Ask = 0, Localisation = 1, Database = 2 };

  explicit CGpsEasyStartSurveyPromptProjection(const JobHandle& job, Window* parent = nullptr);

  [[nodiscard]] static Answer GetRememberedAnswer();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void RememberAnswer(Answer answer) const;
  void OnLocalisation();
  void OnDatabase();

  JobHandle m_job;
  bool m_remember = false;
};

}  // namespace corvane
