#pragma once

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "framework/ui/dialog.h"
#include "instruments/shot_data.h"

namespace corvane {

/// Turns a servo or robotic instrument to angles that the surveyor enters, to a point of the job or to the backsight,
/// or changes its face. It opens on the angles of the shot it is given. For the user-interface thread.
class CRemoteControlTurn : public CDialogCE {
 public:
  /// In backsight mode only the angles and the backsight are offered.
  CRemoteControlTurn(const JobHandle& job, const CShotData& shot, bool backsightMode = false, Window* parent = nullptr);

  /// Turns and waits until the instrument stands, with the sound of how it went; true when the instrument took the
  /// turn, false when it refused it before moving.
  static bool TurnAndWait(double horizontalAngle, double zenith, bool resumeTracking);
  void FlipFace();

  [[nodiscard]] double GetHorizontalAngle() const { return m_horizontalAngle; }
  [[nodiscard]] double GetZenith() const { return m_zenith; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  enum class Exchange { All, AnglesOnly, PointOnly };

  void OnTurnToAngles();
  void OnTurnToPoint();
  void OnTurnToBacksight();
  [[nodiscard]] bool Read(Exchange exchange);
  [[nodiscard]] std::optional<std::pair<double, double>> AnglesToPoint() const;
  [[nodiscard]] std::optional<std::pair<double, double>> BacksightAngles() const;

  JobHandle m_job;
  CCompoundExistingPointControl m_pointRow;
  CCompoundZenithControl m_zenithRow;
  CCompoundAngleControl m_angleRow;
  QString m_pointName;
  double m_horizontalAngle = 0;
  double m_zenith;
  double m_fallbackZenith;
  Exchange m_exchange = Exchange::All;
  bool m_backsightMode;
};

}  // namespace corvane
