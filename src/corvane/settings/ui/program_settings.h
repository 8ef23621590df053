#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

/// The pages that a caller asks of the program settings, one bit each. `kWholeSet` gives every page of the operating
/// mode.
namespace settings_pages {
inline constexpr std::uint32_t kInstruments = 0x1;
inline constexpr std::uint32_t kUnits = 0x2;
inline constexpr std::uint32_t kFormat = 0x4;
inline constexpr std::uint32_t kFiles = 0x8;
inline constexpr std::uint32_t kSurveying = 0x10;
inline constexpr std::uint32_t kRepetition = 0x20;
inline constexpr std::uint32_t kGeneral = 0x40;
inline constexpr std::uint32_t kGnssReceivers = 0x80;
inline constexpr std::uint32_t kQuickShot = 0x100;
inline constexpr std::uint32_t kDateTime = 0x200;
inline constexpr std::uint32_t kPostProcessing = 0x400;
inline constexpr std::uint32_t kStakeout = 0x800;
inline constexpr std::uint32_t kGpsMode = 0x1000;
inline constexpr std::uint32_t kLevel = 0x4000;
inline constexpr std::uint32_t kRepetitionShots =
    0x8000;  ///< The repetition page under the title of a routine's shots.
inline constexpr std::uint32_t kGnssNetworks = 0x10000;
inline constexpr std::uint32_t kScaleFactor = 0x20000;
inline constexpr std::uint32_t kDescriptions = 0x40000;
inline constexpr std::uint32_t kDataOutput = 0x100000;
inline constexpr std::uint32_t kPointNaming = 0x200000;
inline constexpr std::uint32_t kCompass = 0x400000;
inline constexpr std::uint32_t kWholeSet = 0xFFFFFFFF;
}  // namespace settings_pages

/// The base of the program-settings pages. Enter and Escape on a page act on the dialog round it, and the framework
/// scrolls a page that is taller than the tabs, also to the field that takes the focus.
class CProgramSettingsPage : public CEasyTabPage {
 public:
  using CEasyTabPage::CEasyTabPage;
  using CEasyTabPage::OnActivateDialog;

  /// Ctrl with the up or down arrow scrolls a page that is taller than the tabs.
  bool PreTranslateMessage(const KeyEvent& key) override;

  /// Copies the page's members into the settings; called by the dialog's OK, after every page has been validated.
  virtual void Apply() = 0;
};

class CProgramSettingsCompass;
class CProgramSettingsDataOut;
class CProgramSettingsDateTime;
class CProgramSettingsDescriptions;
class CProgramSettingsFiles;
class CProgramSettingsFormat;
class CProgramSettingsGeneral;
class CProgramSettingsGnssNetworks;
class CProgramSettingsGnssReceivers;
class CProgramSettingsGpsMode;
class CProgramSettingsInstrumentSelection;
class CProgramSettingsLevel;
class CProgramSettingsPointNaming;
class CProgramSettingsPostProcess;
class CProgramSettingsRepetition;
class CProgramSettingsScaleFactor;
class CProgramSettingsSimpleShot;
class CProgramSettingsStakeout;
class CProgramSettingsStakeoutGps;
class CProgramSettingsStakeoutLevel;
class CProgramSettingsSurveying;
class CProgramSettingsUnits;

/// The one dialog in which the surveyor edits the program settings, on the pages that the caller asks for. OK
/// validates every shown page, applies them, stores the job's units record and saves the settings to the profile.
class CProgramSettings : public CDialogCE {
 public:
  /// `pages` is a mask of `settings_pages`; the whole set becomes the pages of the operating mode.
  CProgramSettings(const JobHandle& job, std::uint32_t pages);
  ~CProgramSettings() override;

  [[nodiscard]] std::uint32_t GetPageMask() const { return m_pages; }
  [[nodiscard]] CEasyTab& GetTabs() { return m_tabs; }
  /// Whether OK changed the station form, so that the job's roads are read again.
  [[nodiscard]] bool StationFormatChanged() const;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnActivateDialog(bool active) override;
  void OnOK() override;
  bool QueryCancel() override;
  [[nodiscard]] unsigned GetHelpId() const override;
  bool CanCloseAll(bool opening) override;

 private:
  /// A page of the dialog, with the bits that show it and, in tab order, its tab's title.
  struct PageEntry {
    std::uint32_t bits;
    CProgramSettingsPage* page;
    QString title;
  };

  [[nodiscard]] bool Shows(std::uint32_t bits) const { return (m_pages & bits) != 0; }
  [[nodiscard]] std::vector<PageEntry> PagesInTabOrder() const;
  [[nodiscard]] std::vector<PageEntry> PagesInApplyOrder() const;
  void AddPages();
  void ApplyPages();
  void StoreAndSave();
  void FollowAppliedPages();
  /// Shows why when the scale-factor page contradicts the job's ground coordinates.
  [[nodiscard]] bool ScaleContradictsGround() const;
  void ReloadDescriptionFiles();
  void HandFeatureLibraryToJob();
  [[nodiscard]] CProgramSettingsPage* StakeoutPageOfMode() const;

  JobHandle m_job;
  CEasyTab m_tabs;
  std::unique_ptr<CProgramSettingsInstrumentSelection> m_instruments;
  std::unique_ptr<CProgramSettingsGnssReceivers> m_receivers;
  std::unique_ptr<CProgramSettingsGnssNetworks> m_networks;
  std::unique_ptr<CProgramSettingsGpsMode> m_gpsMode;
  std::unique_ptr<CProgramSettingsPostProcess> m_postProcess;
  std::unique_ptr<CProgramSettingsUnits> m_units;
  std::unique_ptr<CProgramSettingsFormat> m_format;
  std::unique_ptr<CProgramSettingsFiles> m_files;
  std::unique_ptr<CProgramSettingsDescriptions> m_descriptions;
  std::unique_ptr<CProgramSettingsPointNaming> m_pointNaming;
  std::unique_ptr<CProgramSettingsSurveying> m_surveying;
  std::unique_ptr<CProgramSettingsScaleFactor> m_scaleFactor;
  std::unique_ptr<CProgramSettingsStakeout> m_stakeout;
  std::unique_ptr<CProgramSettingsStakeoutGps> m_stakeoutGps;
  std::unique_ptr<CProgramSettingsStakeoutLevel> m_stakeoutLevel;
  std::unique_ptr<CProgramSettingsRepetition> m_repetition;
  std::unique_ptr<CProgramSettingsLevel> m_level;
  std::unique_ptr<CProgramSettingsDateTime> m_dateTime;
  std::unique_ptr<CProgramSettingsDataOut> m_dataOut;
  std::unique_ptr<CProgramSettingsGeneral> m_general;
  std::unique_ptr<CProgramSettingsSimpleShot> m_simpleShot;
  std::unique_ptr<CProgramSettingsCompass> m_compass;
  std::uint32_t m_pages;
  bool m_wholeSet;
};

/// Runs the settings of the open job on the pages of `pages`, as a screen's settings button does.
void OpenProgramSettings(std::uint32_t pages);

/// The mask of the whole set in the current operating mode.
[[nodiscard]] std::uint32_t WholeSetOfPages();
/// A caller's mask with the pages that go with those it asks for: the GNSS criteria with GNSS stakeout, and
/// post-processing with the receivers, and with the criteria when the receiver can log for it.
[[nodiscard]] std::uint32_t WidenPageMask(std::uint32_t pages);

}  // namespace corvane
