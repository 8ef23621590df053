#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QFlags>
#include <QString>
#include <QStringList>

#include "corvane/coordsys/calibration/readjust_point.h"
#include "corvane/coordsys/projection_transformer.h"
#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

/// What the rules decided for a change of coordinate system, and how they work.
enum class ReadjustRule : std::uint32_t {
  HoldGridHorizontal = 0x10,  ///< Points without a complete geodetic position keep their horizontal position.
  HoldGridVertical = 0x20,    ///< ... and their elevation.
  ForcedChangeA = 0x40,
  ForcedChangeB = 0x80,
  HorizontalReadjust = 0x100,
  VerticalReadjust = 0x200,
  ComputeFactors = 0x400,
  HoldCalibrationHorizontal = 0x800,
  HoldCalibrationVertical = 0x1000,
  HoldCalibrationPoints = 0x2000,
  HoldCurrentLayer = 0x4000,
  ChangedOnlyMode = 1U << 25,  ///< Unchanged sides are not readjusted.
  StandardMode = 1U << 26,
  FullMode = 1U << 31,  ///< Every point is recomputed through the full systems into the full-mode kind.
};
using ReadjustRules = QFlags<ReadjustRule>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ReadjustRules)

/// How `Evaluate` sets the hold-grid rules. Every caller uses Standard.
enum class ReadjustEvaluation { Standard = 0, Opposite = 1, ForcedA = 2, ForcedB = 3 };

/// The kind of change that two coordinate systems make, horizontally or vertically. Ground-scale changes are
/// horizontal only.
enum class ReadjustCase {
  NotEvaluated = 0,
  Unchanged = 1,
  Forced = 2,
  Changed = 3,
  AdjustmentOnly = 4,
  GroundScale = 5
};

using ReadjustPointList = std::vector<std::unique_ptr<CGeoCalcConvertPoint>>;

/// Decides what the replacement of one coordinate system by another does to the job's points: which follow it
/// horizontally and vertically, which keep their coordinates, and with which note. The job document fills the point
/// lists; the readjust itself is the derived transformer's.
class CProjectionReadjustTransformerRules {
 public:
  CProjectionReadjustTransformerRules();
  CProjectionReadjustTransformerRules(const CProjectionReadjustTransformerRules&) = delete;
  CProjectionReadjustTransformerRules& operator=(const CProjectionReadjustTransformerRules&) = delete;
  virtual ~CProjectionReadjustTransformerRules() = default;

  /// No records and no points, in changed-only mode.
  void Reset();
  /// The records are shared with the caller and never changed. False when the record is not set or cannot be used.
  virtual bool SetOldRecord(const CMorwickProjectionRecord& record);
  virtual void ReleaseOldRecord();
  virtual bool SetNewRecord(const CMorwickProjectionRecord& record);
  virtual void ReleaseNewRecord();
  /// Takes both records and evaluates them. A new record that cannot be used leaves neither.
  bool Setup(const CMorwickProjectionRecord& oldRecord, const CMorwickProjectionRecord& newRecord);
  /// Works out the cases of the two records and the rules that follow.
  bool Evaluate(ReadjustEvaluation mode = ReadjustEvaluation::Standard);
  void SetComputeFactors(bool on) { m_dwFlags.setFlag(ReadjustRule::ComputeFactors, on); }

  /// The points; the lists own them, and the readjust drops the points that its rules reject.
  ReadjustPointList& GetPoints() { return m_points; }
  ReadjustPointList& GetMorePoints() { return m_morePoints; }
  CGeoCalcConvertPoint& AddPoint(std::unique_ptr<CGeoCalcConvertPoint> point);
  /// Both lists, the first first; false when either has a point that failed, or nothing can be done.
  bool ReadjustPoints();

  [[nodiscard]] bool IsGroundScaleOnly() const;
  void SetStandardMode(bool on);
  void SetFullMode(bool on);
  void SetFlags(ReadjustRules flags) { m_dwFlags = flags; }
  [[nodiscard]] ReadjustRules GetFlags() const { return m_dwFlags; }
  void ClearReadjust();
  void SetFullModeTargetKind(int kind) { m_nFullModeTargetKind = kind; }

  [[nodiscard]] ReadjustCase GetHorizontalCase() const { return m_nHorizontalCase; }
  [[nodiscard]] ReadjustCase GetVerticalCase() const { return m_nVerticalCase; }
  [[nodiscard]] bool HorizontalReadjustOn() const;
  [[nodiscard]] bool VerticalReadjustOn() const;
  [[nodiscard]] bool WantsHorizontal() const;
  [[nodiscard]] bool WantsVertical() const;
  [[nodiscard]] bool ComputesFactors() const;
  /// Something changed, the rules readjust a side, and there are points.
  [[nodiscard]] bool HasWork() const;
  /// Only the readjust rules and the points.
  [[nodiscard]] bool HasReadjustWork() const;

  [[nodiscard]] int CountHorizontalChanges() const;
  [[nodiscard]] int CountVerticalChanges() const;
  [[nodiscard]] static bool HasGeodeticPoint(const ReadjustPointList& points);
  /// Overwrites the coordinates that are set and the job's flags of the point of that name, in either case.
  bool UpdatePoint(const QString& name, double easting, double northing, double elevation, bool calibration,
                   bool horizontal, bool vertical, bool onCurrentLayer);
  [[nodiscard]] static bool ContainsText(const QStringList& texts, const QString& text) { return texts.contains(text); }

  [[nodiscard]] bool IsFullMode() const { return m_dwFlags.testFlag(ReadjustRule::FullMode); }
  [[nodiscard]] bool IsChangedOnlyMode() const { return m_dwFlags.testFlag(ReadjustRule::ChangedOnlyMode); }
  [[nodiscard]] bool IsStandardMode() const { return m_dwFlags.testFlag(ReadjustRule::StandardMode); }
  /// Standard mode, once the case is evaluated.
  [[nodiscard]] bool IsHorizontalInStandardMode() const;
  [[nodiscard]] bool IsVerticalInStandardMode() const;
  [[nodiscard]] bool IsNotEvaluated() const;
  /// Both sides unchanged.
  [[nodiscard]] bool IsUnchanged() const;

  /// What the change does to positions, and to heights, for a report.
  [[nodiscard]] QString GetHorizontalSummary() const;
  [[nodiscard]] QString GetVerticalSummary() const;

 protected:
  /// A full coordinate system: a zone or a zone-based site.
  [[nodiscard]] static bool IsFullSystem(const CMorwickProjectionRecord& record) { return record.IsZoneOrSite(); }
  [[nodiscard]] bool Has(ReadjustRule rule) const { return m_dwFlags.testFlag(rule); }
  [[nodiscard]] bool IsLocalization() const;

  /// Readjusts one point by its kinds and rule flags; false, with its error set, when it cannot.
  virtual bool ConvertPoint(CGeoCalcConvertPoint& point) = 0;
  /// For a change of the ground scale alone.
  virtual bool ReadjustGroundScale(ReadjustPointList& points) = 0;

  ReadjustRules m_dwFlags;
  int m_nFullModeTargetKind = CGeoCalcConvertPoint::kNoKind;
  ReadjustCase m_nHorizontalCase = ReadjustCase::NotEvaluated;
  ReadjustCase m_nVerticalCase = ReadjustCase::NotEvaluated;
  CMorwickProjectionRecord m_oldRecord;
  CMorwickProjectionRecord m_newRecord;
  ReadjustPointList m_points;
  ReadjustPointList m_morePoints;

 private:
  [[nodiscard]] ReadjustCase EvaluateHorizontalCase() const;
  [[nodiscard]] ReadjustCase EvaluateVerticalCase() const;
  [[nodiscard]] bool Wants(ReadjustCase which) const;
  [[nodiscard]] bool ReadjustOn(ReadjustCase which, ReadjustRule readjust) const;
  /// False rejects the point.
  bool ApplyPointRules(CGeoCalcConvertPoint& point) const;
  void ApplyGroundScaleRules(CGeoCalcConvertPoint& point) const;
  bool ReadjustList(ReadjustPointList& points);
  [[nodiscard]] QString Summary(ReadjustCase which, bool geoidNames) const;
  [[nodiscard]] static QString QuotedName(const CMorwickProjectionRecord& record, bool geoidName);
};

/// Readjusts points from one coordinate system into another: from the kind they are stored in, through WGS 1984, into
/// the kind they are wanted in, with the scale and convergence at the point in both systems. Grid points that keep
/// their relation to the bare zone go through copies of the systems without their adjustments. Radians and metres.
class CProjectionReadjustTransformer : public CProjectionReadjustTransformerRules {
 public:
  CProjectionReadjustTransformer() = default;
  ~CProjectionReadjustTransformer() override;

  bool SetOldRecord(const CMorwickProjectionRecord& record) override;
  void ReleaseOldRecord() override;
  bool SetNewRecord(const CMorwickProjectionRecord& record) override;
  void ReleaseNewRecord() override;

 protected:
  bool ConvertPoint(CGeoCalcConvertPoint& point) override;
  bool ReadjustGroundScale(ReadjustPointList& points) override;

 private:
  /// The WGS 1984 position of the point in the old system, with the old factors when they are wanted.
  [[nodiscard]] std::optional<Coordinates> ReferencePosition(CGeoCalcConvertPoint& point, bool factors);
  /// The point in its target kind in the new system, with the new factors when they are wanted.
  [[nodiscard]] std::optional<Coordinates> NewPosition(CGeoCalcConvertPoint& point, const Coordinates& reference,
                                                       bool factors);

  CProjectionTransformer m_oldTransformer;
  CProjectionTransformer m_oldPlainTransformer;
  CProjectionTransformer m_oldNoVerticalTransformer;
  CProjectionTransformer m_newTransformer;
  CProjectionTransformer m_newPlainTransformer;
};

}  // namespace corvane
