#pragma once

#include <optional>

#include "corvane/controls/rows/distance_rows.h"
#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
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
  explicit CKnownPointTab(CStationSetupWizard& wizard, DialogId layout = kLayout);

  [[nodiscard]] bool Validate() override;
  void Refresh() override;
  /// Deletes the remote elevation measured here when the surveyor agrees (`asking`) or when the station has changed
  /// since and the surveyor agrees to that. False keeps the page.
  [[nodiscard]] bool ReleaseRemoteElevation(bool asking);

 protected:
  static constexpr DialogId kLayout{21008};

  void DoDataExchange(CDataExchange& dx) override;
  /// A station that is not yet a point of the job, one held in memory or of the reference file, is stored in it
  /// through the point editor first. False when the surveyor cancelled.
  [[nodiscard]] bool StoreTemporaryStation();
  /// The action button in key-in mode: gives the station a point of the job.
  virtual void KeyInStation();

  CCompoundExistingPointControl m_stationRow;

 private:
  void ShowPoint();
  void ShowHeightRow();
  void OnAction();
  /// Measures to a benchmark for the station's elevation, and takes the instrument height that gives.
  void ComputeStationElevation();
  void DeleteRemoteElevation();

  bool m_keyInMode = false;
  CDbId m_remoteElevationId;  ///< Of the station's elevation measured here, or none.
  QString m_remoteElevationPoint;
  CCompound_HI_Control m_heightRow;
};

/// A known station oriented on several backsights; it prepares the multiple-backsight solver.
class CMultiBsTab : public CKnownPointTab {
 public:
  explicit CMultiBsTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Validate() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void KeyInStation() override;
};

/// A new station whose position is solved from known points: its name, instrument height and the sets to measure.
class CResectionTab : public SetupTypeTab {
 public:
  explicit CResectionTab(CStationSetupWizard& wizard);

  [[nodiscard]] bool Validate() override;
  void Refresh() override;
  /// Gives the station that the resection stores its description and codes.
  [[nodiscard]] CCompoundSmartDescCtrl& GetDescriptionRow() { return m_descriptionRow; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  CCompound_HI_Control m_heightRow;
  CCompoundStorePointNoOptionControl m_nameRow;
  CCompoundSmartDescCtrl_Mid m_descriptionRow;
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
  /// Drops the point that a resection stored, with a note, and the resection.
  void DropResectionWork();
  /// Asks to delete the remote elevations measured on the tabs other than `kept`'s; false keeps the wizard.
  [[nodiscard]] bool ReleaseRemoteElevations(std::optional<SetupType> kept);
  [[nodiscard]] CResectionTab& GetResectionTab() { return m_resectionTab; }
  /// The name of the new station, kept from other screens while the resection is measured.
  void ReserveStationName(const QString& name);
  void ReleaseStationName();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ChooseType(SetupType type);
  void ShowSetupNotice();
  [[nodiscard]] SetupTypeTab& TabOf(SetupType type);

  CStationSetupWizard& m_wizard;
  CDescriptiveMenuButton m_typeButton;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CKnownPointTab m_knownPointTab;
  CResectionTab m_resectionTab;
  CLastUsedTab m_lastUsedTab;
  CMultiBsTab m_multiBsTab;
};

}  // namespace corvane
