#pragma once

#include "framework/ui/dialog_shared.h"
#include "instruments/drivers/robotic/qseries_settings.h"
#include "instruments/drivers/robotic/ui/robotic_general_page.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CMorwickQx;

/// What the instrument says it is, with its name, which the surveyor may change.
class CMorwickQxSettingsGeneral : public RoboticGeneralPage {
 public:
  explicit CMorwickQxSettingsGeneral(CMorwickQx& instrument);

 protected:
  [[nodiscard]] FIConfiguration Configuration() const override;
  [[nodiscard]] std::optional<QString> NameToApply() const override;
  void SetNameToApply(const QString& name) override;
  void ShowService() override;
  [[nodiscard]] QString NoInstrumentText() const override;
  [[nodiscard]] QString ShownVersion(std::uint32_t version) const override;
  [[nodiscard]] std::optional<QString> AskName(const QString& name) override;

 private:
  CMorwickQx& m_driver;
};

/// The instrument's new name, of at most 29 characters.
class CMorwickQxSettingsChangeName : public RoboticChangeNameDialog {
 public:
  CMorwickQxSettingsChangeName(const QString& name, Window* parent = nullptr);
};

/// The distance meter, the target and the lights.
class CMorwickQxSettingsEdm : public DriverSettingsPage<CMorwickQx, QSeriesSettings> {
 public:
  explicit CMorwickQxSettingsEdm(CMorwickQx& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnTrackLight();

  bool m_connected = false;
  bool m_takesTrackLight = true;
};

/// The range, precision and laser pointer of direct-reflex shots.
class CMorwickQxSettingsDirectReflex : public DriverSettingsPage<CMorwickQx, QSeriesSettings> {
 public:
  explicit CMorwickQxSettingsDirectReflex(CMorwickQx& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

/// The search window, the search when the prism is lost and the servo knobs.
class CMorwickQxSettingsSearch : public DriverSettingsPage<CMorwickQx, QSeriesSettings> {
 public:
  explicit CMorwickQxSettingsSearch(CMorwickQx& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
};

}  // namespace instruments
