#pragma once

#include "corvane/namespace.h"
#include "corvane/setup/last_level_reading.h"
#include "corvane/setup/reading_set.h"
#include "framework/ui/dialog.h"
#include "instruments/shot_data.h"

namespace corvane {

class CCorvaneDoc;
class CLevelLoopObject;

/// Which readings a shots prompt takes.
enum class LevelReadingKind {
  Foresight = 2,
  BacksightThenForesight = 3,
  BacksightAgain = 4,
  ForesightAgain = 5,
};

/// The order of the readings of a setup taken both ways.
enum class LevelReadingOrder {
  BacksightsThenForesights = 0,
  /// Groups of backsight, foresight, foresight and backsight.
  BackForeForeBack = 1,
};

/// What a levelling result screen gives its reading prompt.
struct LevelShotsPromptParams {
  bool withBacksight = false;
  int turnTarget =
      -1;  ///< A remembered sight to turn a servo total station to: -1 none, 0 or 2 backsight, 1 foresight.
  LEV_Residual_Set* readingSet = nullptr;
  QString backsightName;
  QString foresightName;
  int readingsPerSet = 1;
  LevelReadingKind readingKind = LevelReadingKind::Foresight;
  LevelReadingOrder readingOrder = LevelReadingOrder::BacksightsThenForesights;
  Window* parent = nullptr;
};

/// The prompt in which the readings of one setup are taken: it says which sight comes next, takes a reading at each
/// press of Measure, checks it against the surveyor's tolerances, adds it to the setup's reading set and closes with
/// OK once the set is complete. The derived prompts say what kind of point the foresight is.
class CLevelShotsPromptBaseClass : public CDialogCE {
 public:
  /// What the foresight is: a turning point, a benchmark, a sideshot or a stake.
  enum PromptKind { kTurnToTurningPoint = 0, kTurnToBenchmark = 1, kSideshot = 2, kStakeout = 4 };
  /// The closing result when a reading could not be stored.
  static constexpr auto kOutOfMemory = DialogResult{-3};

  CLevelShotsPromptBaseClass(const CCorvaneDoc& job, const LevelShotsPromptParams& params, PromptKind kind,
                             bool checkLoopBalance);

  [[nodiscard]] bool SetPromptTexts(int promptKind, int readingsPerSet, int readingNumber, const QString& backsightName,
                                    const QString& foresightName);

  bool QueryCancel() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  /// Whether the reading was accepted.
  enum class Reading { Accepted, Abandoned };

  void OnMeasure(int promptKind);
  bool MeasureBacksightForesight(int promptKind, LevelShotRecord& record);
  [[nodiscard]] Reading TakeReading(bool sequence, int position, bool firstReading, LevelShotRecord& record);
  bool SetInstrumentFace(bool face2);
  void TurnToRememberedSight(int target);

  bool StoreSingleReading(const LevelShotRecord& record);
  void StoreRemeasuredReading(const LevelShotRecord& record);
  bool StoreBacksightReading(const LevelShotRecord& record);
  bool StoreForesightReading(const LevelShotRecord& record);

  bool MakeBNode(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_B_Node>& node);
  bool MakeFNode(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_F_Node>& node);
  bool MakeBFFBNodeFromBacksight(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_BFFB_Node>& node);
  bool MakeBFFBNodeFromForesight(const LevelShotRecord& record, std::unique_ptr<LEV_Residual_BFFB_Node>& node);
  bool SetBFFBReading(const LevelShotRecord& record, int position, LEV_Residual_BFFB_Node& node);
  bool MergeBFFBTrigReading(const LevelShotRecord& record, int position, LEV_Residual_BFFB_Node& node);

  [[nodiscard]] int GetSinglePosition(bool backsight) const;
  [[nodiscard]] int GetPhasePosition();
  [[nodiscard]] int GetSequencePosition(int readingNumber);
  void AdvanceSequencePosition();

  [[nodiscard]] int CheckBacksightRepeat(double distance, double reading);
  [[nodiscard]] int CheckForesightRepeat(double distance, double reading);
  [[nodiscard]] int CheckRepeatAtPosition(int position, double distance, double reading);

  QString m_strTargetLine;
  QString m_strShotPrompt;
  QString m_strSequenceAfter;
  QString m_strSequenceCurrent;
  QString m_strSequenceBefore;
  QString m_strBacksightName;
  QString m_strForesightName;
  const CCorvaneDoc& m_job;
  LEV_Residual_Set* m_pReadingSet = nullptr;
  QString m_strCountCaption;
  int m_nReadingsPerSet = 1;
  int m_nReadingNumber = 1;
  LevelReadingKind m_readingKind = LevelReadingKind::Foresight;
  LevelReadingOrder m_readingOrder = LevelReadingOrder::BacksightsThenForesights;
  bool m_bForesightPhase = false;
  bool m_bCheckLoopBalance = false;
  int m_nTurnTarget = -1;
  bool m_bWithBacksight = false;

 private:
  [[nodiscard]] int CheckRepeat(bool foresight, double distance, double reading, bool withIcon);
  /// Before a reading with an instrument: a total station is put on the wanted face and, in the alternating
  /// order, on the sight remembered from the first face.
  void PrepareReading(int position, bool firstReading);
  void CheckPreparedPointing(const CShotData& pointing, const LevelPointing& expected, TextId warning);
  [[nodiscard]] int RunChecks(bool sequence, int position, const LevelShotRecord& record);
  [[nodiscard]] LevelReading MakeReading(const LevelShotRecord& record, bool foresight) const;
  void RecomputeSingleMeans(bool foresight);
  void RecomputeGroupMeans();
  void UpdateCaption(int number);
  void RefreshTexts();
  [[nodiscard]] const CLevelLoopObject* Loop() const;
  [[nodiscard]] bool IsTrigonometric() const;

  PromptKind m_promptKind;
};

/// The readings of a levelling sideshot.
class CLevelShotsPrompt : public CLevelShotsPromptBaseClass {
 public:
  CLevelShotsPrompt(const CCorvaneDoc& job, const LevelShotsPromptParams& params)
      : CLevelShotsPromptBaseClass(job, params, kSideshot, false) {}
};

/// The readings of a turn to a turning point, which also keep the loop's sights balanced.
class CLevelT2TPShotsPrompt : public CLevelShotsPromptBaseClass {
 public:
  CLevelT2TPShotsPrompt(const CCorvaneDoc& job, const LevelShotsPromptParams& params)
      : CLevelShotsPromptBaseClass(job, params, kTurnToTurningPoint, true) {}
};

/// The readings of a turn to a benchmark.
class CLevelT2BMShotsPrompt : public CLevelShotsPromptBaseClass {
 public:
  CLevelT2BMShotsPrompt(const CCorvaneDoc& job, const LevelShotsPromptParams& params)
      : CLevelShotsPromptBaseClass(job, params, kTurnToBenchmark, true) {}
};

/// The readings of a level stake.
class CLeveStakeoutlShotsPrompt : public CLevelShotsPromptBaseClass {
 public:
  CLeveStakeoutlShotsPrompt(const CCorvaneDoc& job, const LevelShotsPromptParams& params)
      : CLevelShotsPromptBaseClass(job, params, kStakeout, false) {}
};

}  // namespace corvane
