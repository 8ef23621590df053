#pragma once

#include <array>

#include "corvane/core/location.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "instruments/shot_data.h"

// The builders of points measured with a total station or a level. Targets and set lists are borrowed. A routine fills
// one and hands it to the job document, which prompts for it and stores it.
namespace corvane {

class CRepSetList;
class CSmartTarget;

/// A sideshot or traverse observation, to a new point or to one that exists. The flags below say how the document
/// stores it.
class CNewTrssPoint : public CNewRecordData {
 public:
  explicit CNewTrssPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                         const CShotData& shot = {});

  /// Readies the builder for another point; the description, the attributes and the pictures stay.
  virtual void SetDefaults();

  const CSmartTarget* m_target = nullptr;
  CShotData m_shot;
  const CRepSetList* m_setObservations = nullptr;
  bool m_fromSetObservations = false;  ///< the observation is the mean of `m_setObservations`
  bool m_isSideshot = true;
  bool m_isTraverseForesight = false;

  // What is done with a shot to a point that exists; at most one is set.
  bool m_storeAsCheckShot = false;
  bool m_storeToExistingPoint = false;
  bool m_averageWithExistingPoint = false;
  bool m_addDifferenceNotes = false;

  bool m_noFeedbackSound = false;
  bool m_rememberDescription = true;
  bool m_allowExistingName = true;

  // Written by the document.
  CDbId m_setRecordId;    ///< the repetition store of a mean
  CDbId m_observationId;  ///< the observation to a point that exists
};

/// A point taped from the target. Offsets are positive away from the instrument, to its right, and up.
class CNewOffsetDistancePoint : public CNewTrssPoint {
 public:
  explicit CNewOffsetDistancePoint(const CJobFileDoc& job) : CNewTrssPoint(job) {}
  CNewOffsetDistancePoint(const CJobFileDoc& job, QString name, QString description, const CShotData& shot,
                          double inOut, double rightLeft, double upDown)
      : CNewTrssPoint(job, std::move(name), std::move(description), shot),
        m_tapeInOut(inOut),
        m_tapeRightLeft(rightLeft),
        m_tapeUpDown(upDown) {}

  double m_tapeInOut = kUnset;
  double m_tapeRightLeft = kUnset;
  double m_tapeUpDown = kUnset;
  CShotData m_offsetShot;  ///< written by the document: the equivalent shot to the point itself
};

/// A point sighted beside, above or below the target. The angle that was not turned is unset.
class CNewOffsetAnglePoint : public CNewTrssPoint {
 public:
  explicit CNewOffsetAnglePoint(const CJobFileDoc& job) : CNewTrssPoint(job) {}
  CNewOffsetAnglePoint(const CJobFileDoc& job, QString name, QString description, const CShotData& shot,
                       double horizontalAngle, double zenithAngle)
      : CNewTrssPoint(job, std::move(name), std::move(description), shot),
        m_offsetHorizontalAngle(horizontalAngle),
        m_offsetZenithAngle(zenithAngle) {}

  double m_offsetHorizontalAngle = kUnset;
  double m_offsetZenithAngle = kUnset;
  CShotData m_offsetShot;  ///< written by the document: the equivalent shot to the point itself
};

/// The tip of a pole that was observed through two prisms.
class CNewDualPrismOffsetPoint : public CNewTrssPoint {
 public:
  using CNewTrssPoint::CNewTrssPoint;

  CDbId m_prismAObservationId;
  CDbId m_prismBObservationId;
  bool m_prismAIsHeightPrism = false;

  // Written by the document.
  CShotData m_prismAShot;
  CShotData m_prismBShot;
  CLocation m_prismAPosition = CLocation::InitNull();
  CLocation m_prismBPosition = CLocation::InitNull();
  CLocation m_tipPosition = CLocation::InitNull();
};

/// A point shot from both ends of a line.
class CNewShootFromTwoEndsPoint : public CNewTrssPoint {
 public:
  explicit CNewShootFromTwoEndsPoint(const CJobFileDoc& job) : CNewTrssPoint(job) {}
  CNewShootFromTwoEndsPoint(const CJobFileDoc& job, QString name, QString description,
                            const CRepSetList* preTraverseSets, const CRepSetList* postTraverseSets,
                            double postTraverseInstrumentHeight)
      : CNewTrssPoint(job, std::move(name), std::move(description)),
        m_preTraverseSets(preTraverseSets),
        m_postTraverseSets(postTraverseSets),
        m_postTraverseInstrumentHeight(postTraverseInstrumentHeight) {}

  void SetDefaults() override;
  const CRepSetList* m_preTraverseSets = nullptr;
  const CRepSetList* m_postTraverseSets = nullptr;
  double m_postTraverseInstrumentHeight = kUnset;
  CShotData m_finalShot;  ///< written by the document: the mean of both ends
};

/// A level screen that writes the observation of a levelled point.
class CNewLevelShotPoint;
class CNewStakeoutLevelPoint;

/// A level result screen, which writes the levelling records of the point that its builder stores.
class CLevelObservationScreen {
 public:
  /// Writes the observation of the point, whose metadata record is given, and gives the ids of its backsight and
  /// foresight records. False when the records could not be written or the screen refuses the point.
  [[nodiscard]] virtual bool StoreLevelRecords(CNewLevelShotPoint& point, const CDbId& pointId, CDbId& backsightId,
                                               CDbId& foresightId) = 0;
  /// The same for a staked level point.
  [[nodiscard]] virtual bool StoreStakeRecords(CNewStakeoutLevelPoint& /*point*/, const CDbId& /*pointId*/,
                                               CDbId& /*backsightId*/, CDbId& /*foresightId*/) {
    return false;
  }

 protected:
  ~CLevelObservationScreen() = default;
};

/// A point observed with a level; the document stores it through the level screen that takes its observation.
class CNewLevelShotPoint : public CNewRecordData {
 public:
  static constexpr std::size_t kLevelScreenCount = 4;

  explicit CNewLevelShotPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                              double reducedLevel = kUnset);
  CNewLevelShotPoint(const CNewLevelShotPoint&) = default;
  CNewLevelShotPoint& operator=(const CNewLevelShotPoint&) = default;
  virtual ~CNewLevelShotPoint() = default;

  /// Readies the builder for another point; the description, the attributes and the pictures stay.
  virtual void SetDefaults();

  CDbId m_levelRecordId;
  double m_reducedLevel = kUnset;
  /// After the prompt: what the surveyor chose for the name, UseNewName when it was free.
  ExistingPointAction m_pointKind = ExistingPointAction::None;
  bool m_isSideshot = true;
  bool m_rememberDescription = true;
  bool m_allowExistingName = false;
  /// A taken name may close the level loop on that point.
  bool m_existingPointOption = false;
  bool m_storeCancelled = false;  ///< the surveyor did not confirm closing the loop
  /// Set by the level screen, which reads it back when it stores.
  int m_screenValue = 0;
  /// The level screens that may take the observation; the one that builds the point sets itself. Borrowed.
  std::array<CLevelObservationScreen*, kLevelScreenCount> m_levelScreens{};

  /// The slots of `m_levelScreens`. A turn's refusal fails the store; a sideshot's does not.
  enum LevelScreenSlot { kTurnToBenchmarkWithBacksight, kTurnToBenchmark, kSideshotWithBacksight, kSideshot };
};

}  // namespace corvane
