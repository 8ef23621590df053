#pragma once

#include <array>

#include "corvane/controls/scroll_button.h"
#include "corvane/core/location.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/aim_offsets.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/ui/simple_instrument_screen.h"
#include "framework/ui/easy_tab.h"
#include "platform/system/clock.h"

// The pages of the remote control. Each is given the live shot of the dialog's cycle by `CRemoteControl::UpdatePages`
// while it is shown, and hands arrow keys to the dialog's joystick first.
namespace corvane {

class CRemoteControl;

/// The live angles and distances in large type, the distances of the last stored measurement for a while after it was
/// taken, the instrument height and the current target.
class CRemoteControlResults : public CEasyTabPage {
 public:
  enum class DisplayMode { HorizontalAndVertical = 1, ZenithAndSlope = 0 };
  static constexpr auto kStoredDistancesShown = std::chrono::seconds(10);

  explicit CRemoteControlResults(CRemoteControl& dialog);

  void ShowShot(const CShotData& shot);
  void SetMeasuredDistances(const CShotData& shot);
  /// Reads the target row; false when the surveyor must mend it first.
  [[nodiscard]] bool ValidateTarget();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;
  bool OnInstrumentMessage(Param code, Param lParam) override;

 private:
  void ApplyDisplayMode();
  void ShowDistances(const std::array<double, 3>& values, const std::array<QString, 3>& texts, bool bold);
  void OnTargetChanged(TargetTypes type);

  CRemoteControl& m_dialog;
  CSimpleScrollButton m_modeButton;
  std::array<CDistanceReadout, 3> m_distances;
  CCompoundSmartTargetsCtrl m_targetRow;
  std::array<QString, 3> m_storedTexts;
  std::array<double, 3> m_storedValues{kUnset, kUnset, kUnset};
  Clock::time_point m_storedTime;
  /// The distances last shown, live or stored, which the instrument's own display shows beside the live angles.
  std::array<double, 3> m_lastValues{kUnset, kUnset, kUnset};
  TargetTypes m_rememberedTargetType;
};

/// The target's coordinates on the grid of the current setup while the instrument follows it, and the point last
/// stored for a while after it was stored. Shown only with a backsight.
class CRemoteControlNEZ : public CEasyTabPage {
 public:
  /// Without a new distance, a stored point is shown this long.
  static constexpr auto kStoredPointShown = std::chrono::seconds(10);

  explicit CRemoteControlNEZ(CRemoteControl& dialog);

  void ShowShot(const QString& pointName, const CShotData& shot);
  /// With `nameOnly` it only remembers the name; otherwise it takes a stored measurement.
  void SetStoredShot(bool nameOnly, const QString& pointName, const CShotData& shot);
  void ComputeTargetCoordinates(const QString& pointName, const CShotData& shot);
  /// The current target's constant, which the dialog sets every cycle.
  void SetTargetText(const QString& text);
  /// After a change of the distance meter's mode the stored point is no longer shown.
  void ClearRefreshTime() { m_lastRefresh = {}; }
  void SaveDescription();
  void RestoreDescription();

  /// The two horizontal coordinates in the order shown, then the elevation.
  [[nodiscard]] const std::array<QString, 3>& GetCoordinateTexts() const { return m_coordinates; }
  [[nodiscard]] const QString& GetShownName() const { return m_name; }
  /// Whether the point's name is drawn bold, as it is for the live target and not for a point kept after storing.
  [[nodiscard]] bool IsShownNameBold() const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  [[nodiscard]] TextId LiveCaption() const;
  void SetCoordinatesBold(bool bold);
  void SetNameBold(bool bold);
  void Refresh();
  /// The page's row takes the caller's description and the values entered for its codes.
  void TakeCallersDescription();

  CRemoteControl& m_dialog;
  QString m_caption;
  QString m_name;
  std::array<QString, 3> m_coordinates;
  std::array<QString, 3> m_labels;
  QString m_targetText;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  QString m_description;
  QString m_rememberedCaption;
  QString m_rememberedName;
  std::array<QString, 3> m_rememberedCoordinates;
  Clock::time_point m_lastRefresh;
  bool m_created = false;
};

/// The line of sight on a small plan: the station, the direction of the telescope and the target at its distance.
/// A tap on the plan turns the instrument towards the tapped place.
class CRemoteControlMap : public CEasyTabPage {
 public:
  /// The length of a line of sight without a distance.
  static constexpr double kSightWithoutDistance = 30.48;
  static constexpr auto kSightWait = std::chrono::milliseconds(3000);

  explicit CRemoteControlMap(CRemoteControl& dialog);

  void ShowShot(const CShotData& shot);
  [[nodiscard]] const CLocation& GetTargetLocation() const { return m_target; }
  /// Turns the instrument, keeping its zenith, from the line of sight to the place tapped on the plan.
  void TurnToTappedPoint(const CLocation& tapped);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  /// Remembers where it was tapped.
  class SightMap : public CMiniPreviewMapCtrl {
   public:
    [[nodiscard]] QPoint GetLastTap() const { return m_lastTap; }

   protected:
    void OnTap(QPoint pixel) override {
      m_lastTap = pixel;
      CMiniPreviewMapCtrl::OnTap(pixel);
    }

   private:
    QPoint m_lastTap;
  };

  void AddLineOfSight(const CLocation& station, double direction, double length, bool measured);
  void OnMapTapped();
  [[nodiscard]] bool WaitForLineOfSight();

  CRemoteControl& m_dialog;
  SightMap m_map;
  CLocation m_target = CLocation::InitNull();
  CShotData m_shot;
  /// The live values were stopped for the larger plan, and start again when it closes.
  bool m_pausedUnderPlan = false;
};

class AimKnob;
class AimPad;

/// Aims the instrument by pointing: a tap on the pad turns it by the angle, or the offset at the target's distance,
/// that the scales give for the tapped place; holding an arrow, or dragging the knob, drives it as the arrow keys do.
class CRemoteControlAim : public CEasyTabPage {
 public:
  enum class Unit { Distance = 0, Angle = 1 };
  /// How far the knob must be dragged before it drives the instrument, and how far it moves, in pixels.
  static constexpr int kKnobDeadZone = 10;

  explicit CRemoteControlAim(CRemoteControl& dialog);
  ~CRemoteControlAim() override;

  /// Also drives the instrument by a held arrow or the dragged knob; every cycle runs it.
  void LayoutScales();
  /// The arrow key that a drag of the knob by so many pixels stands for; none within the dead zone.
  [[nodiscard]] static std::optional<VirtualKey> KnobKey(int dx, int dy);
  /// The latest live shot with a distance, whose distance the distance unit turns offsets into angles with.
  void SetLastShot(const CShotData& shot) { m_lastShot = shot; }
  /// Turns the instrument by the offsets of the scales, horizontal and vertical, in the unit chosen.
  void AimByOffsets(double horizontal, double vertical);
  [[nodiscard]] Unit GetUnit() const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  friend class AimKnob;
  enum class Press { None, Pressed, Driving };

  [[nodiscard]] std::optional<QString> DescribeTurn(double& horizontal, double& vertical) const;
  void BindArrow(ControlId arrow, VirtualKey key);
  void PressArrow(VirtualKey key);
  void PressKnob();
  void DragKnob(int dx, int dy);
  void EndPress();
  void DriveKnob();
  void RepeatHeldKey();

  CRemoteControl& m_dialog;
  CSimpleScrollButton m_unitButton;
  std::unique_ptr<AimPad> m_pad;
  std::unique_ptr<AimKnob> m_knob;
  CShotData m_lastShot;
  Press m_press = Press::None;
  std::optional<VirtualKey> m_currentKey;
  std::optional<VirtualKey> m_lastKeySent;
};

}  // namespace corvane
