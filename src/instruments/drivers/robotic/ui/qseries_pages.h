#pragma once

#include "framework/ui/dialog_shared.h"
#include "instruments/drivers/robotic/qseries_settings.h"
#include "instruments/ui/driver_settings_page.h"

namespace instruments {

class CMorwickQx;

/// What the instrument says it is, with its name, which the surveyor may change.
class CMorwickQxSettingsGeneral : public DriverSettingsPage<CMorwickQx, QSeriesSettings> {
 public:
  explicit CMorwickQxSettingsGeneral(CMorwickQx& instrument);

  void Save() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnChangeName();

  bool m_connected = false;
  QString m_name;
};

/// The instrument's new name, of at most 29 characters.
class CMorwickQxSettingsChangeName : public CDialogCEShared {
 public:
  CMorwickQxSettingsChangeName(const QString& name, Window* parent = nullptr);

  [[nodiscard]] const QString& Name() const { return m_name; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  QString m_name;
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
