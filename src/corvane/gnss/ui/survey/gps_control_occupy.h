#pragma once

#include "corvane/gnss/ui/survey/gps_control_screen.h"

namespace corvane {

class CPointRecord;

/// What the control occupation screen is run for.
enum class ControlOccupationKind {
  Pair = 0,         ///< the control collection and the receiver setup: pair the point for the calibration
  OccupyOnly = 1,   ///< the remote elevation: measure the benchmark and store nothing
  Calibration = 2,  ///< the calibration settings: pair the point, on a job that has a coordinate system
};

/// The screen on which the rover occupies a control point: it shows the live position and the acceptance state, and
/// on acceptance stores the position as the control point's GNSS partner, pairs the two for the site calibration and
/// marks whether the pair is used horizontally and vertically. The caller sets the point, the kind, the pair mode
/// (`m_measurementKind`) and the use flags, and starts the data collection before it runs the screen.
class CGpsControlOccupy : public CGpsControlScreen {
 public:
  CGpsControlOccupy(const JobHandle& job, const QString& gnssName, Window* parent = nullptr);
  ~CGpsControlOccupy() override;

  void SetControlPoint(CPointRecord* point) { m_controlPoint = point; }
  void SetKind(ControlOccupationKind kind) { m_kind = kind; }
  void SetUse(bool horizontal, bool vertical) {
    m_useHorizontal = horizontal;
    m_useVertical = vertical;
  }
  [[nodiscard]] bool UsesHorizontal() const { return m_useHorizontal; }
  [[nodiscard]] bool UsesVertical() const { return m_useVertical; }
  [[nodiscard]] const QString& GetGnssName() const { return m_gnssName; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] bool StorePosition() override;
  [[nodiscard]] bool ShowPosition() override;
  void ClearPosition(bool clearAll) override;

 private:
  void ShowUseBoxes();
  /// The job's coordinate system is put at the control point when it has none yet; false when that fails.
  [[nodiscard]] bool DefineProjectionIfNone();

  QString m_elapsedText;
  QString m_solutionText;
  QString m_latitudeText;
  QString m_longitudeText;
  QString m_heightText;
  QString m_hrmsText;
  QString m_vrmsText;
  QString m_pdopText;
  QString m_satellitesText;
  CGpsStatusNEZButton m_statusButton{true};
  bool m_useVertical = false;
  bool m_useHorizontal = false;
  CPointRecord* m_controlPoint = nullptr;
  QString m_gnssName;
  ControlOccupationKind m_kind = ControlOccupationKind::Pair;
};

/// Stores the measured position as the control point's GNSS partner under the GNSS name: pair mode 8 averages with
/// the partner that the point has, any other mode takes the place of a point of that name and pairs it anew. The pair
/// is then marked as used horizontally and vertically as asked. False, once the surveyor has been told, when the point
/// or its pair could not be stored.
[[nodiscard]] bool StoreCalibrationPartner(CCorvaneDoc& document, CPointRecord& control, const QString& gnssName,
                                           int pairMode, const CRtkPositionOutputData& position, bool horizontal,
                                           bool vertical);

}  // namespace corvane
