#pragma once

#include <initializer_list>

#include "corvane/controls/electronic_level_bubble.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"

namespace corvane {

/// What the screens that measure a control point share: the occupation time, the solution and the quality of the
/// position as the criteria monitor judges it, the waiting state while the receiver gives none, the level bubble and
/// status of a receiver with a tilt sensor, and the store button. The screen that derives from it adds the position's
/// own rows and what a store does.
class CGpsControlScreen : public CGpsMeasurementBaseClass {
 public:
  /// The controls that differ between the screens' layouts.
  struct Layout {
    DialogId plain;
    DialogId withBubble;  ///< for a receiver with a tilt sensor
    ControlId solution;
    ControlId pdop;
  };

  CGpsControlScreen(const JobHandle& job, const QString& pointName, const Layout& layout, GnssCriteriaMode criteria,
                    Window* parent);
  ~CGpsControlScreen() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void ShowReceiverBusy() final;
  void ShowPositionFailure() final;

  /// No position: the solution, "- - -" and no store.
  void ShowNoPosition();
  /// The monitor's judgement of m_position, and the bubble and status where the receiver has a tilt sensor.
  void ShowQuality();
  /// Empties what the quality rows show; with `clearAll` also the solution and the time.
  void ClearQuality(bool clearAll);
  /// With a tilt sensor the bubble and status stand in for these rows of the position.
  void ShowRowsForReceiver(std::initializer_list<ControlId> positionRows);
  void ShowMembers();
  /// Stops the receiver's collection for the store; false, with the screen closed, when the receiver refuses.
  [[nodiscard]] bool StopCollectionForStore(bool withJobFile);
  [[nodiscard]] bool HasBubble() const;

  /// Whether the store button accepts an autonomous position once the surveyor agrees to it.
  bool m_allowsAutonomous = false;
  /// Whether the store button reads the screen's inputs first.
  bool m_readsControls = false;

 private:
  void OnStore();
  void ShowWaiting(TextId waiting, int count);

  Layout m_layout;
  C3dLevelBubbleCtrl m_levelBubble;
  CGpsStatusNEZButton m_statusButton{true};
  QString m_bubbleText;
  QString m_elapsedText;
  QString m_solutionText;
  QString m_hrmsText;
  QString m_vrmsText;
  QString m_pdopText;
  QString m_satellitesText;
};

}  // namespace corvane
