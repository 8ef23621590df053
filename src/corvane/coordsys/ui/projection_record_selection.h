#pragma once

#include <QString>

#include "corvane/coordsys/records/record_wrapper.h"
#include "framework/ui/wizard.h"

namespace framework {
class CCustomComboBox;
}  // namespace framework

namespace corvane {

/// How a coordinate system is chosen from the database. The numbers are those of the radio buttons.
enum class SelectionMode { ZoneWithDatum = 0, ZoneWithoutDatum = 1, Site = 2 };

/// What was last chosen on any selection page, kept for the run of the program.
struct RememberedSelection {
  QString geoidName;
  QString zoneName;
  QString zoneGroupName;
  QString siteName;
  QString datumName;
  SelectionMode mode = SelectionMode::ZoneWithDatum;
  bool noDatumRow = false;
};

/// A wizard page on which the surveyor picks a zone with or without a datum, or a site, and a geoid, from the
/// coordinate-system database, and from which the record for the job is built. The page keeps names, so that the lists
/// can be refilled; the record exists only once a derived page has asked for it.
class CProjectionRecordSelection : public CWizardCEPage {
 public:
  [[nodiscard]] static RememberedSelection& GetRememberedSelection();

  bool IsPageAvailable(bool /*forward*/) override { return true; }
  /// Empty until a build succeeds.
  [[nodiscard]] const CMorwickProjectionRecord& GetRecord() const { return m_record; }

 protected:
  explicit CProjectionRecordSelection(DialogId layout);

  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

  /// The details report of the chosen record, in the job's units.
  virtual void ShowRecordDetails();
  virtual void ShowSiteLayout();
  virtual void ShowZoneLayout();
  virtual void ShowZoneNoDatumLayout();
  virtual void ShowNoDatumRow();
  virtual void StoreOrRestoreSelection(bool store) = 0;
  /// Takes every name, the mode and the geoid's switch from the remembered selection.
  void RestoreRememberedSelection();

  /// Fills the zone groups, and shows the current mode or, for a database without zones and sites, nothing to choose.
  void ReloadLists();
  /// Shows the current mode and selects the names of the record when one has been built. False when there is nothing
  /// to choose from.
  bool ApplySelection();
  /// Updates the rows that depend on the chosen zone or site.
  void RefreshRecordDetails(bool zoneChanged = false);
  [[nodiscard]] bool BuildRecord();
  /// Whether the files that the record needs are in the geodata folder. It may drop a geoid with the surveyor's
  /// consent.
  [[nodiscard]] bool CheckGridFiles();
  /// Reads the controls, builds the record and checks it; no record is kept when that fails.
  [[nodiscard]] bool BuildAndCheckRecord();
  void ShowSelectionControls(bool show, bool includeSite);
  void ShowEmptyDatabaseLayout();

  [[nodiscard]] CCustomComboBox& ZoneGroupList() const;
  [[nodiscard]] CCustomComboBox& ZoneList() const;
  [[nodiscard]] CCustomComboBox& DatumList() const;
  [[nodiscard]] CCustomComboBox& GeoidList() const;

  QString m_strZoneGroupName;
  QString m_strZoneName;
  QString m_strSiteName;
  QString m_strDatumName;
  QString m_strGeoidName;
  bool m_useGeoid = false;
  SelectionMode m_mode = SelectionMode::ZoneWithDatum;
  bool m_noDatumRow = false;
  /// Set once the surveyor has picked in the zone-group or the zone or site list of this page; a first entry that the
  /// page selected by itself is no choice.
  bool m_surveyorPicked = false;
  CMorwickProjectionRecord m_record;

 private:
  void ShowGeoidRow();
  void RefillZones(bool groupChanged = false);
  void SelectDatum(const CMorwickProjectionRecord& zone, bool zoneChanged);
  void SelectOrFirst(CCustomComboBox& list, QString& name);
  [[nodiscard]] bool BuildZoneRecord(bool withDatum);
  [[nodiscard]] bool BuildSiteRecord();
  [[nodiscard]] bool ApplyChosenDatum();
  [[nodiscard]] bool ApplyGeoidSelection();
  [[nodiscard]] bool ConfirmRemovingVerticalAdjustment();
  [[nodiscard]] bool FailBuild(ResultCode result);

  void OnZoneMode();
  void OnZoneNoDatumMode();
  void OnSiteMode();
  void OnZoneGroupChosen();
  void OnZoneChosen();
  void OnGeoidChosen();
  void OnGeoidSwitched();
  void OnDetails();

  bool m_busy = false;
  /// The entry of the datum list that is the zone's own datum, or -1.
  int m_ownDatumEntry = -1;
};

}  // namespace corvane
