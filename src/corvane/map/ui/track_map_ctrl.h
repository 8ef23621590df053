#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "corvane/map/tracking.h"
#include "corvane/map/ui/map_ctrl.h"
#include "instruments/records.h"
#include "instruments/shot_data.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// The map that shows where the surveyor stands while he measures: it follows the position that a tracking total
/// station gives, draws it as a blinking symbol or an arrow with the way it is heading, and says in a line of text at
/// the foot of the map how it moves. It starts and stops its source itself, and looks at it every second.
class CTrackMapCtrl : public CMapCtrl {
 public:
  explicit CTrackMapCtrl(Window* owner = nullptr);
  ~CTrackMapCtrl() override;

  [[nodiscard]] TrackSource GetSourceKind() const { return m_source; }
  [[nodiscard]] TrackSource GetTrackSource() const override { return m_source; }
  void SetSourceKind(TrackSource source) { m_source = source; }
  /// Chooses the source from the operating mode and what the instrument can do.
  void ChooseSource();
  /// True when a source started. Owners stop tracking before they use the instrument themselves.
  bool StartTracking();
  void StopTracking();
  [[nodiscard]] bool IsTracking() const { return m_tracking; }
  void SetTarget(const CLocation& target) { m_target = target; }
  void ClearTarget() { m_target = CLocation::InitNull(); }
  [[nodiscard]] const TrackedPositions& GetPositions() const { return m_positions; }
  /// The latest continuous shot, reduced with the current setup.
  [[nodiscard]] const CShotData& GetCurrentShot() const { return m_currentShot; }
  /// The receiver's latest solution, when the receiver is the source.
  [[nodiscard]] const rtk::CRtkPositionOutputData& GetReceiverPosition() const { return *m_receiverPosition; }
  /// The receiver's solution and its precisions on one line.
  [[nodiscard]] QString GetReceiverSummaryText() const;
  void ClearReceiverPosition();

  void GetDataExtents(PlanExtents& extents) const override;
  /// The world location under a pixel of the map; nothing outside it.
  [[nodiscard]] std::optional<CLocation> PixelToWorldInView(QPoint pixel) const;
  /// Turns a tracking instrument to where the surveyor tapped; false when it cannot.
  bool TurnToTappedPoint(QPoint pixel);
  /// The line at the foot of the map: with the survey buttons, what the instrument reads; otherwise how far the
  /// target lies, or how the surveyor moves.
  /// One line, or two, one below the other.
  [[nodiscard]] virtual QString GetGuidanceText(const Motion& motion) const;
  /// The symbol of the position as last drawn; none for the arrow of a moving position.
  [[nodiscard]] std::optional<IconId> GetPositionIcon() const { return m_positionIcon; }

 protected:
  void DrawMap(QPainter& painter) override;
  void OnDestroy() override;
  bool OnSelectToolTap(QPoint pixel) override { return TurnToTappedPoint(pixel); }
  virtual bool StartSource();
  virtual void StopSource();
  /// One update from the source; true when it gave a new position.
  virtual bool PollSource();
  /// An update begins: the current position becomes the previous one.
  void BeginUpdate() { m_positions.Shift(); }
  /// The position that the update found.
  void AcceptPosition(const CLocation& location);
  /// Moves the view, at its scale, so that the location lies at its centre.
  void CentreViewOn(const CLocation& location);
  /// The receiver's solution on the grid, with the fallback that it leaves; false when it cannot be converted.
  [[nodiscard]] bool TakeReceiverGrid(const rtk::CRtkPositionOutputData& position, CLocation& grid);
  [[nodiscard]] rtk::CRtkPositionOutputData& ReceiverPosition() { return *m_receiverPosition; }

 private:
  /// The direction and speed to show of a moving position: in GNSS mode the receiver's own, when it gives both.
  [[nodiscard]] std::pair<double, double> ReportedMotion(const Motion& motion) const;
  [[nodiscard]] bool StartReceiverUpdates();
  void StopReceiverUpdates();
  /// One solution from the receiver, on the grid; false when there is none to take.
  [[nodiscard]] bool UpdatePosition();
  [[nodiscard]] QString GetReceiverReadingsText() const;
  [[nodiscard]] bool StartInstrumentTracking();
  void StopInstrumentTracking();
  /// Waits for a busy instrument to finish, then a while for the angles it measures, under a progress box that
  /// shows once there is something to wait for; false when the surveyor cancels.
  [[nodiscard]] bool WaitForMeasuredAngle();
  [[nodiscard]] bool UpdateFromInstrument();
  void Follow();
  void DrawTrackingOverlay(QPainter& painter);
  /// The heading of the field computer's compass at the top right, when the settings switch it on.
  void DrawCompassHeading(QPainter& painter);
  void DrawPositionArrow(QPainter& painter, QPoint at, int size, double direction, QRgb outline, QRgb fill);
  void DrawLineToTarget(QPainter& painter);
  void DrawOffScreenMarker(QPainter& painter, QPoint at);
  void DrawGuidanceText(QPainter& painter, const Motion& motion);
  /// An instrument measuring without a reflector has a symbol of its own.
  [[nodiscard]] bool IsReflectorless() const;
  /// The angles and the distance of the latest shot, for a tracking instrument.
  [[nodiscard]] QString GetInstrumentReadingsText() const;

  TrackSource m_source = TrackSource::None;
  /// The instrument's distance-meter mode from before tracking switched it to the fast one, until tracking stops.
  std::optional<CEdmMode> m_savedEdmMode;
  TrackedPositions m_positions;
  CLocation m_target = CLocation::InitNull();
  CShotData m_currentShot;
  CShotData m_previousShot;
  std::unique_ptr<rtk::CRtkPositionOutputData> m_receiverPosition;
  std::optional<IconId> m_positionIcon;
  const CPointRecord* m_basePoint = nullptr;
  double m_assumedDistance = kUnset;
  int m_blink = 0;
  bool m_tracking = false;
  bool m_compassOnly = false;  ///< tracking started without a source, for the compass heading alone
};

/// The map of the GNSS occupation screen. The screen runs the receiver and hands the map each solution it polls, so the
/// map starts, stops and asks the receiver nothing; its line at the foot says what the solution is.
class CTrackGpsActiveMapCtrl : public CTrackMapCtrl {
 public:
  /// Its positions are the receiver's, whatever the survey mode would choose.
  explicit CTrackGpsActiveMapCtrl(Window* owner = nullptr);

  /// The solution that the next paint shows; one with an error shows none.
  void SetReceiverPosition(const rtk::CRtkPositionOutputData& position) { ReceiverPosition() = position; }
  [[nodiscard]] QString GetGuidanceText(const Motion& motion) const override;

 protected:
  bool StartSource() override { return true; }
  void StopSource() override {}
  bool PollSource() override;

 private:
  bool m_roverSeen = false;  ///< the first position is brought into view, where the surveyor looks for himself
};

/// What the map reads of a receiver in its survey mode: the solution above, the precisions below.
[[nodiscard]] QString ReceiverReadingsText(const rtk::CRtkPositionOutputData& position);
/// The same on one line.
[[nodiscard]] QString ReceiverSummaryText(const rtk::CRtkPositionOutputData& position);

}  // namespace corvane
