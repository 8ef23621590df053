#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/document/peg_test.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The prompt that takes the readings of one set of the peg test, each checked against the level settings and the
/// readings of the set so far. OK once the set holds its readings.
class CLevelPegTestShotsPrompt : public CDialogCE {
 public:
  /// `referenceDistance`, when given, takes the distance of the first accepted reading.
  CLevelPegTestShotsPrompt(double* referenceDistance, LEV_PegTest_Set* set, QString staffA, QString staffB,
                           int readingsPerSet, PegSet index, Window* owner = nullptr);

  static bool FillPegReading(LEV_Residual_Raw_Observation_Node& reading, const LevelShotRecord& shot);
  bool QueryCancel() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum class Answer { Accepted, Cancel };

  void OnMeasure();
  [[nodiscard]] Answer MeasureReading(LevelShotRecord& shot);
  /// 1 passed or accepted, 2 cancel, 6 take it again.
  [[nodiscard]] int RunChecks(const LevelShotRecord& shot);
  void UpdateTexts();

  double* m_referenceDistance;
  LEV_PegTest_Set* m_set;
  QString m_staffA;
  QString m_staffB;
  int m_readingsPerSet;
  int m_readingNumber = 1;
  PegSet m_index;
  QString m_prompt;
  QString m_before;
  QString m_current;
  QString m_after;
};

/// One step of the peg test: what to do, and the Measure that opens the set's prompt.
class CPegTestStep : public CDialogCE {
 public:
  CPegTestStep(DialogId layout, PegSet index, int readingsPerSet, LEV_PegTest_Set& set);

  bool QueryCancel() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnMeasure();

  PegSet m_index;
  int m_readingsPerSet;
  LEV_PegTest_Set& m_set;
  QString m_before;
  QString m_current;
  QString m_after;
};

class CPegTestA1 : public CPegTestStep {
 public:
  CPegTestA1(int readingsPerSet, LEV_PegTest_Set& set);
};

/// B1 also checks that the level stands midway: its distance to B against that to A.
class CPegTestB1 : public CPegTestStep {
 public:
  CPegTestB1(int readingsPerSet, LEV_PegTest_Set& set, double referenceDistance);

 protected:
  void OnInitDialog() override;

 private:
  void OnCheckDistance();

  double m_referenceDistance;
};

class CPegTestA2 : public CPegTestStep {
 public:
  CPegTestA2(int readingsPerSet, LEV_PegTest_Set& set);
};

class CPegTestB2 : public CPegTestStep {
 public:
  CPegTestB2(int readingsPerSet, LEV_PegTest_Set& set);
};

/// The means, deviations and collimation error of the four sets.
class CPegTestResult : public CDialogCE {
 public:
  CPegTestResult(const JobHandle& job, const LEV_PegTest_Set& set);

  /// Writes the test to the job it was given.
  bool StoreResults();
  [[nodiscard]] const PegTestResult& GetResult() const { return m_result; }

 protected:
  void OnInitDialog() override;

 private:
  JobHandle m_job;
  const LEV_PegTest_Set& m_set;
  PegTestResult m_result;
};

/// Runs the peg test from its first step to its result, which is stored. Returns 0.
int RunPegTest(const JobHandle& job, int readingsPerSet);

/// The distance of the first accepted A1 reading of the last test, which B1 is checked against.
[[nodiscard]] double& PegReferenceDistance();

}  // namespace corvane
