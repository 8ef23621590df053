#pragma once

#include <functional>

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/easy_tab.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

/// A page of the GNSS connection prompt for one kind of correction link. When the prompt connects, the page writes its
/// part of the receiver's link settings.
class CGnssConnectionPromptTabPage : public CEasyTabPage {
 public:
  using CEasyTabPage::CEasyTabPage;

  virtual void FillSurveySettings(CSurveySettingsBlock& block) = 0;
  /// Shows again what the active receiver and the networks hold.
  virtual void Refresh() = 0;
  /// Whether the service last used on the chosen caster is to be used again.
  [[nodiscard]] virtual bool UseLastNtripService() { return false; }
};

/// The data modem of a radio rover or base, with its first option and its settings.
class CGnssRadioRtkTabPage : public CGnssConnectionPromptTabPage {
 public:
  CGnssRadioRtkTabPage();

  void FillSurveySettings(CSurveySettingsBlock& block) override;
  void Refresh() override;
  void OnActivate(bool active) override;

 private:
  void OnRadioSettings();
};

/// The correction network of a network rover or base, chosen among the networks of its role; the choice is the
/// networks' current network at once.
class CGnssNetworkRtkTabPage : public CGnssConnectionPromptTabPage {
 public:
  CGnssNetworkRtkTabPage();

  void FillSurveySettings(CSurveySettingsBlock& block) override;
  void Refresh() override;
  [[nodiscard]] bool UseLastNtripService() override;
  void OnActivate(bool active) override;
  [[nodiscard]] const QString& GetChosenNetwork() const { return m_chosenNetwork; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnNetworkChosen();
  void OnEditNetworks();

  QString m_chosenNetwork;
  QString m_serviceCaption;
  bool m_useLastService;
  QString m_lastRoverNetwork;
  QString m_lastBaseNetwork;
};

/// For receivers whose corrections need no settings here.
class CGnssBlankTabPage : public CGnssConnectionPromptTabPage {
 public:
  CGnssBlankTabPage();

  void FillSurveySettings(CSurveySettingsBlock& /*block*/) override {}
  void Refresh() override {}
};

/// Lists the networks that `offered` accepts and chooses `chosen` when it is listed, else `fallback`, else the first;
/// the choice, perhaps none, becomes the current network and is returned. Shared with the backup network prompt.
[[nodiscard]] QString FillNetworkChoice(CCustomComboBox& box, const QString& chosen, const QString& fallback,
                                        const std::function<bool(const CGnssNetworkData&)>& offered);

}  // namespace corvane
