#pragma once

#include <functional>
#include <vector>

#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/document/point_derivation.h"
#include "jobfile/db_id.h"

namespace corvane {

class CCorvaneDoc;
class CPolyRecord;

struct CAdjustTraversePoint {
  CPointRecord* m_point = nullptr;  ///< Borrowed from the job.
  CLocation m_stored;               ///< Where the job holds the point, from which it moves.
  CLocation m_unadjusted;           ///< Where the traverse has it: for its end, where the closing shot found it.
  CLocation m_working;              ///< What the compass rule starts from: after the angle adjustment, if there is one.
  CLocation m_adjusted;
  PointList m_dependents;  ///< The points that rested on this one before the adjustment; none for the first point.
};

/// Adjusts a closed traverse by its angles, by the compass (Bowditch) rule, or by both in that order. Every run starts
/// from the coordinates that the points have, in the job it is made for.
class CTraverseAdjustment {
 public:
  explicit CTraverseAdjustment(CCorvaneDoc& job) : m_job(job) {}

  /// Changes nothing in the job. False, with a message, when a point has no position or an angle cannot be computed.
  [[nodiscard]] bool Preview();
  /// Backs the job up, stores the adjusted positions and recalculates. A failure is reported, and moves no point.
  [[nodiscard]] bool Store();

  [[nodiscard]] bool IsPreview() const { return m_isPreview; }
  /// Whether the traverse closes on its own first point, which its last point then stands for as measured.
  [[nodiscard]] bool IsLoop() const;
  /// Whether the traverse ends on a point that keeps its position, its own first point or a known point, which its
  /// closing shot then stands for as measured.
  [[nodiscard]] bool EndKeepsItsPosition() const { return m_endKeepsPosition; }
  [[nodiscard]] const std::vector<CAdjustTraversePoint>& GetPoints() const { return m_points; }
  /// The total correction to the angles on the left of the direction of travel.
  [[nodiscard]] double GetAngularMisclosure() const { return m_angularMisclosure; }
  [[nodiscard]] const CDbId& GetAdjustmentRecordId() const { return m_adjustmentRecordId; }
  void FillWorkingPolyline(CPolyRecord& polyline) const;
  void FillAdjustedPolyline(CPolyRecord& polyline) const;

  /// Borrowed; its last point closes on its first, or on the known location, or is its first point, measured again.
  const CPolyRecord* m_traverse = nullptr;
  bool m_adjustAngles = false;
  double m_closingAngle = 0;  ///< At the closing point, clockwise from the last station to the second.
  bool m_adjustByCompass = false;
  bool m_adjustElevations = false;  ///< With the compass rule only.
  bool m_closeOnKnownLocation = false;
  CLocation m_knownClosingLocation = CLocation::InitNull();

  /// Called once a run has its results, before anything is stored. Gives the notes that a store leaves in the job.
  std::function<QStringList(const CTraverseAdjustment&)> m_report;

 private:
  [[nodiscard]] bool Compute();
  [[nodiscard]] bool LoadPoints();
  [[nodiscard]] bool ComputeAngularMisclosure();
  void AdjustAngles();
  void AdjustByCompass();
  [[nodiscard]] bool StorePositions();
  void FillPolyline(CPolyRecord& polyline, CLocation CAdjustTraversePoint::*location) const;

  /// Whether the known closing coordinates are those of the location, to the half millimetre in each coordinate.
  [[nodiscard]] bool ClosesOn(const CLocation& location) const;

  CCorvaneDoc& m_job;
  std::vector<CAdjustTraversePoint> m_points;
  double m_angularMisclosure = 0;
  bool m_endKeepsPosition = false;
  bool m_isPreview = true;
  QStringList m_summaryNotes;
  CDbId m_adjustmentRecordId;
};

}  // namespace corvane
