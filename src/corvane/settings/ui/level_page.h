#pragma once

#include "corvane/settings/settings_groups.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {

/// The observing sequence, the checks and the tolerances of differential levelling, with a button that fills the
/// tolerances from the geodetic levelling standards.
class CProgramSettingsLevel : public CProgramSettingsPage {
 public:
  CProgramSettingsLevel();

  void Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnLoadFgcsDefaults();

  LevelSettings m_level;
  int m_misclosureFactor;  ///< A whole number on the page.
};

/// Asks for the order and class of the levelling standards, and stores them at once when confirmed.
class CLoadFGCSDefaults : public CDialogCE {
 public:
  CLoadFGCSDefaults();

  [[nodiscard]] int GetOrder() const { return m_order; }
  [[nodiscard]] int GetClass() const { return m_class; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnOrderChosen();
  [[nodiscard]] bool OrderSuitsMethod() const;

  int m_order;
  int m_class;
};

}  // namespace corvane
