#pragma once

#include <QString>

#include "corvane/setup/level_loop.h"
#include "platform/unset.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;
class LEV_Residual_Set;
class LevelRun;
struct LEV_Residual_Raw_Observation_Node;

/// A reading, a mean of readings or a height of instrument, in the job's unit without it: to the job's decimals, or to
/// one more where the value falls between them (1.8745 of 1.874 and 1.875), so that the values a setup shows add up to
/// the elevation that it shows.
[[nodiscard]] QString FormatLevelHeight(double metres);
/// The same to `decimals`, or one more where the value falls between them.
[[nodiscard]] QString FormatLevelHeight(double metres, int decimals);

/// The level book that a stored observation adds its lines to. Each adder gives the line's number from 1, or -1 when
/// it adds none.
class LevelBook {
 public:
  virtual ~LevelBook() = default;

  virtual int AddBacksightRow(const QString& name, const QString& reading, const QString& distance,
                              const QString& heightOfInstrument, const CDbId& id) = 0;
  /// A turning point or a benchmark.
  virtual int AddForesightRow(const QString& name, const QString& reading, const QString& distance,
                              const QString& elevation, const QString& description, const CDbId& id) = 0;
  /// An intermediate sight: a sideshot or a stake.
  virtual int AddSideshotRow(const QString& name, const QString& reading, const QString& distance,
                             const QString& elevation, const QString& description, const CDbId& id) = 0;
};

/// What a levelling result screen shows of one setup's readings.
struct LevelResultTexts {
  QString backsightResidual;
  QString foresightResidual;
  QString backsightDistance;
  QString backsightReading;
  QString foresightDistance;
  QString foresightReading;
  QString elevation;
  QString heightOfInstrument;
};

/// The figures of one setup that a result screen reviews before it stores them: the loop, the readings, the names and
/// the kinds of sight. It computes the foresight's elevation by the height of collimation, the worst readings, and
/// writes the setup as LevelObservation and LevelReducedObserv records, which it then enters into the loop. The reading
/// set is borrowed from the screen's creator, the loop from the job. Metres.
class LevelResult {
 public:
  /// The turn that ends a setup.
  enum class TurnKind { TurningPoint = 0, Benchmark = 1 };

  /// Works on the loops and points of `job`, which stores its records.
  explicit LevelResult(CCorvaneDoc& job);

  /// Finds the loop of that name in the open job; null when there is none.
  CLevelLoopObject* AttachLoop(const QString& loopName);

  /// By the height of collimation: from the loop's height of instrument once its backsight is taken, else from the
  /// backsight point's elevation and this setup's backsight.
  [[nodiscard]] double ComputeElevation() const;
  /// The worst residuals and the texts; false without a reading set.
  bool UpdateResultFields();
  /// These leave out the worst reading of a side, which stays in the set marked excluded.
  void RejectWorstBacksight();
  void RejectWorstForesight();
  void RejectWorstForesightWithBS();
  /// The description offered for the foresight point, by its kind.
  [[nodiscard]] QString GetForesightDescription() const;
  /// After a turn is stored: the loop stands at a new setup without readings.
  void BeginNextSetup(TurnKind kind);

  // Writing the setup to the job. Each gives the ids of the two reduced records and the target of the last
  // trigonometric reading, and is true when every record was written. Records written before a failure stay.

  /// `keepsElevation`: the foresight is an existing point that keeps its stored elevation, as when a loop closes on
  /// it.
  [[nodiscard]] bool StorePointObservation(const CDbId& foresightPoint, bool keepsElevation, CDbId& backsightId,
                                           CDbId& foresightId, CDbId& targetId);
  [[nodiscard]] bool StoreStakeoutObservation(const CDbId& stakedPoint, CDbId& backsightId, CDbId& foresightId,
                                              CDbId& targetId);
  [[nodiscard]] bool StoreTurningPointObservation(CDbId& backsightId, CDbId& foresightId, CDbId& targetId);

  /// Enters the stored setup into the loop, every entry with the foresight record's id, and adds its lines to the
  /// book. The foresight kind is that of `m_foresightShotType` (0, 1, 2 or 4).
  [[nodiscard]] bool EnterObservationIntoLoop(int foresightKind, const CDbId& targetId, LevelBook* book,
                                              bool foresightOnControlBenchmark, const CDbId& foresightId);

  [[nodiscard]] CLevelLoopObject* GetLoop() const { return m_levelLoop; }
  [[nodiscard]] const LevelResultTexts& Texts() const { return m_texts; }

  double m_backsightElevation = platform::kUnset;
  double m_stakeDesignValue = platform::kUnset;
  QString m_loopName;
  QString m_foresightName;
  bool m_hasBacksight = false;
  LevelShotType m_backsightShotType = LevelShotType::BenchMark;
  LevelShotType m_foresightShotType = LevelShotType::SideShot;
  QString m_backsightName;
  LEV_Residual_Set* m_readingSet = nullptr;
  double m_foresightWorstResidual = platform::kUnset;
  double m_backsightWorstResidual = platform::kUnset;

 protected:
  [[nodiscard]] CCorvaneDoc* Job() const { return m_job; }
  [[nodiscard]] LevelRun* Run() const;

  CLevelLoopObject* m_levelLoop = nullptr;
  LevelResultTexts m_texts;

 private:
  struct StoredSides;

  CCorvaneDoc* m_job;

  [[nodiscard]] bool StoreObservation(const CDbId& foresightPoint, LevelShotType foresightType, bool rememberStake,
                                      CDbId& backsightId, CDbId& foresightId, CDbId& targetId);
  [[nodiscard]] bool StoreReading(const LEV_Residual_Raw_Observation_Node* reading, bool excluded, DbIdList& ids,
                                  CDbId& targetId);
  [[nodiscard]] CDbId StoreReduced(LevelSight sight, const CDbId& point, const QString& description, LevelShotType type,
                                   const DbIdList& ids);
  [[nodiscard]] bool AddRawReading(LevelSight sight, const LEV_Residual_Raw_Observation_Node& reading,
                                   const CDbId& targetId, const CDbId& foresightId);
  [[nodiscard]] bool EnterBacksight(LevelBook& book, const CDbId& foresightId);
  [[nodiscard]] bool EnterForesight(int foresightKind, LevelBook& book, bool onControlBenchmark, double height,
                                    const CDbId& foresightId);
  [[nodiscard]] double HeightWithBacksight() const;
  void RememberStakedPoint(const QString& name);
};

}  // namespace corvane
