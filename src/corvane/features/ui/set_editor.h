#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;

/// Edits a polyline as the set of its points and the straights and arcs between them, with a preview. Points are
/// added, inserted and removed; the leg from a chosen point to the next becomes straight or an arc of a radius. In
/// the viewing mode nothing can be changed.
///
/// The caller puts a copy of the line into `m_polyline` before running it, and takes it back after OK.
class CSetEditor : public CDialogCE {
 public:
  enum class Mode { Edit = 0, View = 1 };

  static constexpr ControlId kPoints{539};
  static constexpr ControlId kPoint{538};
  static constexpr ControlId kAdd{1001};
  static constexpr ControlId kInsert{1002};
  static constexpr ControlId kRemove{1003};
  static constexpr ControlId kStraight{1004};
  static constexpr ControlId kArc{1005};
  static constexpr ControlId kRadius{1011};
  static constexpr ControlId kTurnsLeft{1012};

  /// The points are those of `job`, null where no job is open.
  explicit CSetEditor(CCorvaneDoc* job, Mode mode = Mode::Edit, Window* owner = nullptr);

  CPolyRecord m_polyline{PolyKind::Polyline};

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum class Reading { Nothing, Point, Leg };

  [[nodiscard]] bool Read(Reading what);
  [[nodiscard]] int SelectedVertex() const;
  /// The point that the point row names; null after telling the surveyor what is wrong.
  [[nodiscard]] CPointRecord* ReadPoint();
  void AddPoint(bool beforeSelected);
  void RemovePoint();
  void MakeStraight();
  void MakeArc();
  /// The leg that starts at the chosen point; none after telling the surveyor.
  [[nodiscard]] std::optional<int> SelectedLeg();
  void Refresh(int selected);

  CCorvaneDoc* m_job;
  Mode m_mode;
  QString m_pointName;
  double m_radius;
  int m_turn = 0;  ///< 0 left, 1 right
  Reading m_reading = Reading::Nothing;
  CCompoundExistingPointControl m_pointRow;
  CCompoundHorizontalDistanceControl m_radiusRow;
  CPreviewMapCtrl m_preview;
};

/// Shows a tapped polyline's points and legs, on a copy, among the points of `job`. False for any other record, which
/// it leaves alone.
bool ViewPolylinePoints(CCorvaneDoc* job, const CRecord* record, Window* owner = nullptr);

}  // namespace corvane
