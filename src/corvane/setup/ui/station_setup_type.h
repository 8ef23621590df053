#pragma once

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CStationSetupWizard;

/// How the station is known. The values are those of the "LastSetupType" memory.
enum class SetupType { KnownPoint = 0, Resection = 1, LastUsed = 2, MultipleBacksights = 3 };

/// A tab of the setup type page: it exchanges the wizard's working values, and checks them before the page is left.
class SetupTypeTab : public CEasyTabPage {
 public:
  /// False keeps the page; it has told the surveyor why.
  [[nodiscard]] virtual bool Validate() = 0;
  /// Shows the working values again.
  virtual void Refresh() { LoadControls(); }
  void OnActivate(bool active) override;

 protected:
  SetupTypeTab(DialogId layout, CStationSetupWizard& wizard) : CEasyTabPage(layout), m_wizard(wizard) {}

  CStationSetupWizard& m_wizard;
};

/// An existing point of the job, its instrument height and whether it carries elevations.
class CKnownPointTab : public SetupTypeTab {
 public:
  explicit CKnownPointTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Validate() override;
  void Refresh() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void ShowPoint();
  void ShowHeightRow();

  CCompoundExistingPointControl m_stationRow;
  CCompound_HI_Control m_heightRow;
};

/// The station and backsight of the setup in force, shown for the surveyor to take again.
class CLastUsedTab : public SetupTypeTab {
 public:
  explicit CLastUsedTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Validate() override { return UpdateData(); }
  void Refresh() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void FillSummary();

  CResultListControl m_summary;
  CCompound_HI_Control m_heightRow;
};

/// The first page of a full setup: the choice of how the station is known, with that kind's tab.
class CStationSetupType : public CWizardCEPage {
 public:
  explicit CStationSetupType(CStationSetupWizard& wizard);

  /// Whether the page is the wizard's first, which offers the check of an existing setup.
  bool m_isFirstPage = true;

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseType(SetupType type);
  void ShowSetupNotice();
  [[nodiscard]] SetupTypeTab& TabOf(SetupType type);
  /// Drops whatever a resection or multiple backsights had begun.
  void DropSolverWork();

  CStationSetupWizard& m_wizard;
  CDescriptiveMenuButton m_typeButton;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CKnownPointTab m_knownPointTab;
  CLastUsedTab m_lastUsedTab;
};

}  // namespace corvane
