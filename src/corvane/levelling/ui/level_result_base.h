#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/levelling/level_result.h"
#include "corvane/levelling/ui/level_backsight_information.h"
#include "corvane/levelling/ui/level_shots_prompt.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CLevelResultListControl;

/// The base of the levelling result screens, which open after the readings of a setup and show what they give before
/// the surveyor stores them: with a backsight taken in the screen (layout 20647) or hung on the loop's height of
/// instrument (layout 20648). A screen opens its reading prompt at once, offers more readings, leaving out the worst
/// one or measuring again, and asks before it is left unstored. The reading set and the book are its creator's.
class CLevelResultsBaseClass : public CDialogCE, public LevelResult, public CLevelObservationScreen {
 public:
  /// The screen's results, which its caller acts on.
  static constexpr auto kStored = DialogResult{0};
  static constexpr auto kAborted = DialogResult{-3};
  static constexpr auto kClosedOnBenchmark = DialogResult{-5};

  struct Setup {
    JobHandle job;
    CLevelResultListControl* book = nullptr;
    LEV_Residual_Set* readingSet = nullptr;
    QString loopName;
    QString backsightName;
    QString foresightName;
    /// For the screens that take their own backsight.
    bool backsightExists = false;
    double backsightElevation = kUnset;
  };

  /// A screen of its own layout names it; the others take that of their kind.
  CLevelResultsBaseClass(const Setup& setup, bool withBacksight, CLevelShotsPromptBaseClass::PromptKind kind,
                         DialogId layout = {});

  bool QueryCancel() override;
  virtual bool UpdateResultFields();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

  /// Runs the prompt of the screen's kind; the reading position and method are set first.
  [[nodiscard]] DialogResult RunPrompt(int position, LevelReadingKind readingKind, int turnTarget);
  /// Whether the store may go on: the readings of both sides are there.
  [[nodiscard]] bool HasReadingsToStore();
  virtual void OnStore() = 0;
  void RefreshControls();

  CLevelResultListControl* m_book = nullptr;
  /// Where a screen with its own backsight shows the height of instrument.
  ControlId m_heightOfInstrumentId{2709};
  QString m_heading;
  QString m_targetDescription;
  QString m_descriptionToStore;

 private:
  void RunFirstPrompt();
  void OnMoreForesights();
  void OnMoreBacksights();
  void OnRemeasure();
  [[nodiscard]] bool GroupsHoldEveryPosition() const;

  CLevelShotsPromptBaseClass::PromptKind m_promptKind;
  CLevelBacksightInformation m_backsightInformation;
  bool m_firstPromptPending = false;
};

/// A levelling sideshot: the elevation of a point from the current setup, stored as a point of the job with its level
/// records, without carrying the loop forward.
class CLevelSideshotResult : public CLevelResultsBaseClass {
 public:
  explicit CLevelSideshotResult(const Setup& setup, bool withBacksight = false);

  bool StoreLevelRecords(CNewLevelShotPoint& point, const CDbId& pointId, CDbId& backsightId,
                         CDbId& foresightId) override;

 protected:
  void OnStore() override;
};

/// The same, with the backsight to the loop's current point taken first.
class CLevelSideshotResultWithBS : public CLevelSideshotResult {
 public:
  explicit CLevelSideshotResultWithBS(const Setup& setup) : CLevelSideshotResult(setup, true) {}
};

/// A turn to a turning point, which carries the run forward to the next setup.
class CLevelTurn2TPResult : public CLevelResultsBaseClass {
 public:
  explicit CLevelTurn2TPResult(const Setup& setup, bool withBacksight = false);

  bool StoreLevelRecords(CNewLevelShotPoint&, const CDbId&, CDbId&, CDbId&) override { return false; }

 protected:
  void OnStore() override;
};

class CLevelTurn2TPResultWithBS : public CLevelTurn2TPResult {
 public:
  explicit CLevelTurn2TPResultWithBS(const Setup& setup) : CLevelTurn2TPResult(setup, true) {}
};

/// A turn to a benchmark, stored as a point; a benchmark that exists already closes the loop on it.
class CLevelTurn2BMResult : public CLevelResultsBaseClass {
 public:
  explicit CLevelTurn2BMResult(const Setup& setup, bool withBacksight = false);

  bool StoreLevelRecords(CNewLevelShotPoint& point, const CDbId& pointId, CDbId& backsightId,
                         CDbId& foresightId) override;

 protected:
  void OnStore() override;

 private:
  /// What came of evaluating the closure on a benchmark: the surveyor's answer, or why it could not be evaluated
  /// (each of those has been shown, but for a screen without readings).
  enum class LoopClosure {
    Accepted = 1,
    Refused = 2,
    NoLoopOpen = -1,
    LoopHasNoEntries = -2,
    NoBacksight = -3,
    ClosingPointWithoutElevation = -6,
    LoopNotFound = -7,
    ClosingPointNotInJob = -9,
    Failed = -10,
    NoReadings = -20,
  };
  [[nodiscard]] LoopClosure EvaluateLoopClosure(const QString& benchmarkName, double elevation);
  [[nodiscard]] bool WriteBenchmark(CNewLevelShotPoint& point, const CDbId& pointId, bool closing, CDbId& backsightId,
                                    CDbId& foresightId);
};

class CLevelTurn2BMResultWithBS : public CLevelTurn2BMResult {
 public:
  explicit CLevelTurn2BMResultWithBS(const Setup& setup) : CLevelTurn2BMResult(setup, true) {}
};

/// A level stake: the ground elevation read at a design point, and the cut or fill to its design elevation; stored as
/// a staked point with its stake record.
class CLevelStakeoutResult : public CLevelResultsBaseClass {
 public:
  CLevelStakeoutResult(const Setup& setup, double designElevation, bool withBacksight = false);

  bool UpdateResultFields() override;
  bool StoreLevelRecords(CNewLevelShotPoint&, const CDbId&, CDbId&, CDbId&) override { return false; }
  bool StoreStakeRecords(CNewStakeoutLevelPoint& point, const CDbId& pointId, CDbId& backsightId,
                         CDbId& foresightId) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnStore() override;

 private:
  double m_designElevation;
  QString m_designText;
  QString m_cutFillAmount;
  QString m_cutFillLabel;
};

class CLevelStakeoutResultWithBS : public CLevelStakeoutResult {
 public:
  CLevelStakeoutResultWithBS(const Setup& setup, double designElevation)
      : CLevelStakeoutResult(setup, designElevation, true) {}
};

}  // namespace corvane
