#pragma once

#include "framework/ui/dialog_shared.h"
#include "instruments/drivers/robotic/marlin_settings.h"
#include "instruments/drivers/robotic/ui/robotic_general_page.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CCvMarlin;
class CCvMarlinSettingsLights;

/// What the instrument says it is, with its name, which the surveyor may change.
class CCvMarlinSettingsGeneral : public RoboticGeneralPage {
 public:
  explicit CCvMarlinSettingsGeneral(CCvMarlin& instrument);

 protected:
  [[nodiscard]] FIConfiguration Configuration() const override;
  [[nodiscard]] std::optional<QString> NameToApply() const override;
  void SetNameToApply(const QString& name) override;
  void ShowService() override;
  [[nodiscard]] QString NoInstrumentText() const override;
  [[nodiscard]] QString ShownVersion(std::uint32_t version) const override;
  [[nodiscard]] std::optional<QString> AskName(const QString& name) override;

 private:
  CCvMarlin& m_driver;
};

/// The instrument's new name, of at most 29 characters.
class CCvMarlinSettingsChangeName : public RoboticChangeNameDialog {
 public:
  CCvMarlinSettingsChangeName(const QString& name, Window* parent = nullptr);
};

/// The measurement mode, the target, smart aiming and the laser pointer, which excludes the track light of the
/// Lights page with a direct-reflex target.
class CCvMarlinSettingsEdm : public DriverSettingsPage<CCvMarlin, MarlinSettings> {
 public:
  explicit CCvMarlinSettingsEdm(CCvMarlin& instrument);

  void Save() override;
  /// The Lights page, which is built after this one.
  void SetLightsPage(CCvMarlinSettingsLights& lights) { m_lights = &lights; }
  [[nodiscard]] bool IsDirectReflex() const { return m_settings.m_edm.m_targetType == 1; }
  [[nodiscard]] bool IsLaserPointerTicked() const { return m_settings.m_edm.m_laserPointer; }
  /// The track light was switched on or off on the Lights page.
  void OnTrackLightChanged(bool on);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnPrism();
  void OnDirectReflex();
  void OnMeasurementMode(int index);
  void OnLaserPointer();
  void ShowSmartAiming();
  [[nodiscard]] bool HasSmartAiming() const;
  [[nodiscard]] bool IsTrackLightOn() const;

  CCvMarlinSettingsLights* m_lights = nullptr;
  bool m_ready = false;
};

/// The track light, the reticle and the face-two backlight.
class CCvMarlinSettingsLights : public DriverSettingsPage<CCvMarlin, MarlinSettings> {
 public:
  CCvMarlinSettingsLights(CCvMarlin& instrument, CCvMarlinSettingsEdm& edm);

  void Save() override;
  [[nodiscard]] bool IsTrackLightTicked() const { return m_settings.m_lights.m_trackLightOn; }
  /// The laser pointer of the EDM page was ticked or unticked: the track light gives way to it.
  void AllowTrackLight(bool allowed);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnTrackLight();

  CCvMarlinSettingsEdm& m_edm;
  bool m_ready = false;
};

/// The search window, tracking, the scan after a lost prism and the joystick's speed.
class CCvMarlinSettingsSearch : public DriverSettingsPage<CCvMarlin, MarlinSettings> {
 public:
  explicit CCvMarlinSettingsSearch(CCvMarlin& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace instruments
