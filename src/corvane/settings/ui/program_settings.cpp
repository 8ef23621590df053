/*
 * Builds the settings dialog from a bit mask of pages, and carries the surveyor's edits from those
 * pages into the settings, the job and the profile. The constructor settles the mask, through
 * WholeSetOfPages for the whole set and WidenPageMask for other requests; Shows then decides which
 * pages get a tab and which are applied. OK works in a fixed order: validate, apply, check the
 * scale against the ground coordinates, store and save, and last let the job and the main frame
 * follow. Every page object exists whether shown or not, so the later steps can question hidden
 * pages too.
 */
#include "corvane/settings/ui/program_settings.h"

#include <QScrollArea>
#include <QScrollBar>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_units_record.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/compass_page.h"
#include "corvane/settings/ui/data_out_page.h"
#include "corvane/settings/ui/date_time_page.h"
#include "corvane/settings/ui/file_pages.h"
#include "corvane/settings/ui/format_page.h"
#include "corvane/settings/ui/general_page.h"
#include "corvane/settings/ui/gnss_criteria_pages.h"
#include "corvane/settings/ui/gnss_networks_page.h"
#include "corvane/settings/ui/gnss_receivers_page.h"
#include "corvane/settings/ui/instrument_selection_page.h"
#include "corvane/settings/ui/level_page.h"
#include "corvane/settings/ui/point_naming_page.h"
#include "corvane/settings/ui/repetition_page.h"
#include "corvane/settings/ui/scale_factor_page.h"
#include "corvane/settings/ui/simple_shot_page.h"
#include "corvane/settings/ui/stakeout_pages.h"
#include "corvane/settings/ui/surveying_page.h"
#include "corvane/settings/ui/units_page.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace settings_pages;

constexpr DialogId kLayout{158};
constexpr ControlId kTabs{489};
constexpr TextId kInstrumentsTitle{1967};
constexpr TextId kReceiversTitle{6217};
constexpr TextId kNetworksTitle{6218};
constexpr TextId kGpsModeTitle{3020};
constexpr TextId kPostProcessTitle{1298};
constexpr TextId kUnitsTitle{1618};
constexpr TextId kUnitsNotStored{8984};
constexpr TextId kFormatTitle{3549};
constexpr TextId kFilesTitle{3386};
constexpr TextId kDescriptionsTitle{4976};
constexpr TextId kPointNamingTitle{6450};
constexpr TextId kSurveyingTitle{2978};
constexpr TextId kScaleFactorTitle{5112};
constexpr TextId kStakeoutTitle{6499};
constexpr TextId kGroundNeedsProjectionScale{5108};
constexpr TextId kRepetitionTitle{2709};
constexpr TextId kRepetitionShotsTitle{5358};
constexpr TextId kLevelTitle{4336};
constexpr TextId kDateTimeTitle{2122};
constexpr TextId kDataOutTitle{6420};
constexpr TextId kGeneralTitle{2159};
constexpr TextId kCompassTitle{7516};

/// What the stakeout screens open, on their own page.
constexpr std::uint32_t kStakeoutScreenPages = kStakeout | kPointNaming | kCompass;

// The conventional mask is this one plus 0x21, the instruments and the repetition pages. Quick
// shot (0x100) is in none of the three masks, so that page appears only when a caller asks for its
// bit.
constexpr std::uint32_t kGnssModePages = 0xF73EDE;
constexpr std::uint32_t kConventionalModePages = 0xF73EFF;
// Has the level page (0x4000), and leaves out the receivers, the networks, the GNSS criteria,
// post-processing and repetition.
constexpr std::uint32_t kLevellingModePages = 0xF66A5F;

constexpr std::uint32_t kGnssMeasuringPages = kGpsMode | kCompass;

/// Whether the receiver in use logs for post-processing, or the survey of this run has it log raw data.
bool IsPostProcessingAvailable() {
  const ReceiverHandle receiver = rtkGetInstrument(QString());
  // Logging already under way is enough by itself; otherwise there must be a receiver before its
  // capabilities are asked for.
  return RawLoggingInterval::IsLogging() || (receiver && rtkGetCaps(receiver, rtkReceiverCaps::PostProcessing) != 0);
}

/// The tab of a whole-set dialog that was active when OK last passed. It lasts as long as the program runs.
int g_rememberedPage = 0;

constexpr int kScrollStep = 20;  // pixels

/// The quick shot page has a title of its own, in no text table.
const QString kSimpleShotTitle = "Quick Shot";

}  // namespace

bool CProgramSettingsPage::PreTranslateMessage(const KeyEvent& key) {
  const bool up = key.IsPress(VirtualKey::Up);
  if (key.control && (up || key.IsPress(VirtualKey::Down))) {
    // A maximum of 0 means that the page fits, and the key then goes on to the base class.
    if (auto* scroller = Widget().findChild<QScrollArea*>(); scroller && scroller->verticalScrollBar()->maximum() > 0) {
      QScrollBar* bar = scroller->verticalScrollBar();
      // Qt clamps the value to the bar's range, so a step up from 10 stops at 0. The key counts as
      // handled even at the end of the range.
      bar->setValue(bar->value() + (up ? -kScrollStep : kScrollStep));
      return true;
    }
  }
  return CEasyTabPage::PreTranslateMessage(key);
}

std::uint32_t WholeSetOfPages() {
  switch (GetSettings().m_general.operatingMode) {
    case OperatingMode::Gnss:
      return kGnssModePages;
    case OperatingMode::Levelling:
      return kLevellingModePages;
    case OperatingMode::Conventional:
    case OperatingMode::ConventionalOnly:
      break;
  }
  return kConventionalModePages;
}

// The dialog is a temporary and the result of DoModal is dropped, so a caller that needs to ask
// StationFormatChanged afterwards has to construct CProgramSettings itself.
void OpenProgramSettings(std::uint32_t pages) {
  CProgramSettings(JobHandle::OpenJob(), pages).DoModal();
}

std::uint32_t WidenPageMask(std::uint32_t pages) {
  // This tests for equality, not for a bit: the criteria alone or with the compass bring
  // post-processing along, while the criteria asked for together with the units page do not.
  if ((pages == kGpsMode || pages == kGnssMeasuringPages) && IsPostProcessingAvailable()) pages |= kPostProcessing;
  // In GNSS mode a request for 0x800 becomes 0x1800, and 0x1C00 when post-processing is available.
  if ((pages & kStakeout) && GetSettings().m_general.operatingMode == OperatingMode::Gnss) {
    pages |= kGpsMode;
    if (IsPostProcessingAvailable()) pages |= kPostProcessing;
  }
  // The receivers page brings post-processing whether or not the receiver in use can log for it.
  if (pages & kGnssReceivers) pages |= kPostProcessing;
  return pages;
}

// kWholeSet has every bit set, so it is swapped for the mask of the operating mode before it is
// used; taken as it stands, it would show the pages of all modes at once. The mask does not change
// after construction, even if a page changes the mode.
CProgramSettings::CProgramSettings(const JobHandle& job, std::uint32_t pages)
    : CDialogCE(kLayout),
      m_job(job),
      m_instruments(std::make_unique<CProgramSettingsInstrumentSelection>()),
      m_receivers(std::make_unique<CProgramSettingsGnssReceivers>()),
      m_networks(std::make_unique<CProgramSettingsGnssNetworks>()),
      m_gpsMode(std::make_unique<CProgramSettingsGpsMode>()),
      m_postProcess(std::make_unique<CProgramSettingsPostProcess>()),
      m_units(std::make_unique<CProgramSettingsUnits>()),
      m_format(std::make_unique<CProgramSettingsFormat>()),
      m_files(std::make_unique<CProgramSettingsFiles>()),
      m_descriptions(std::make_unique<CProgramSettingsDescriptions>()),
      m_pointNaming(std::make_unique<CProgramSettingsPointNaming>()),
      m_surveying(std::make_unique<CProgramSettingsSurveying>()),
      m_scaleFactor(std::make_unique<CProgramSettingsScaleFactor>()),
      m_stakeout(std::make_unique<CProgramSettingsStakeout>()),
      m_stakeoutGps(std::make_unique<CProgramSettingsStakeoutGps>()),
      m_stakeoutLevel(std::make_unique<CProgramSettingsStakeoutLevel>()),
      m_repetition(std::make_unique<CProgramSettingsRepetition>()),
      m_level(std::make_unique<CProgramSettingsLevel>()),
      m_dateTime(std::make_unique<CProgramSettingsDateTime>()),
      m_dataOut(std::make_unique<CProgramSettingsDataOut>()),
      m_general(std::make_unique<CProgramSettingsGeneral>()),
      m_simpleShot(std::make_unique<CProgramSettingsSimpleShot>()),
      m_compass(std::make_unique<CProgramSettingsCompass>()),
      m_pages(pages == kWholeSet ? WholeSetOfPages() : WidenPageMask(pages)),
      m_wholeSet(pages == kWholeSet) {
  ShowOkCancelButtons();
}

// Defined here because the header only declares the page classes, and a unique_ptr needs the
// complete type to delete its object.
CProgramSettings::~CProgramSettings() = default;

void CProgramSettings::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CProgramSettings::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const CWaitCursor wait;
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  // The pages must be in the tabs before one of them can be made active below.
  AddPages();
  UpdateData(false);
  if (m_wholeSet) m_tabs.SetActivePage(g_rememberedPage);
  // Point naming stands before stakeout in the tab order, so the stakeout page has to be selected
  // explicitly when exactly these three pages are shown.
  if (m_pages == kStakeoutScreenPages) m_tabs.SelectPage(*StakeoutPageOfMode());
}

// The three stakeout pages share the one bit kStakeout, and this picks the page that stands for
// it. Both page lists go through here, so the page that is shown is also the one that is applied.
CProgramSettingsPage* CProgramSettings::StakeoutPageOfMode() const {
  switch (m_job.Settings().m_general.operatingMode) {
    case OperatingMode::Gnss:
      return m_stakeoutGps.get();
    case OperatingMode::Levelling:
      return m_stakeoutLevel.get();
    case OperatingMode::Conventional:
    case OperatingMode::ConventionalOnly:
      break;
  }
  return m_stakeout.get();
}

// The order of this list is the order of the tabs. An entry with two bits is shown when either is
// set; the repetition page takes the title for shots whenever kRepetitionShots is among them.
std::vector<CProgramSettings::PageEntry> CProgramSettings::PagesInTabOrder() const {
  const auto title = [](TextId text) { return LoadResourceString(text); };
  return {
      {kInstruments, m_instruments.get(), title(kInstrumentsTitle)},
      {kGnssReceivers, m_receivers.get(), title(kReceiversTitle)},
      {kGnssNetworks, m_networks.get(), title(kNetworksTitle)},
      {kGpsMode, m_gpsMode.get(), title(kGpsModeTitle)},
      {kPostProcessing, m_postProcess.get(), title(kPostProcessTitle)},
      {kUnits, m_units.get(), title(kUnitsTitle)},
      {kFormat, m_format.get(), title(kFormatTitle)},
      {kFiles, m_files.get(), title(kFilesTitle)},
      {kDescriptions, m_descriptions.get(), title(kDescriptionsTitle)},
      {kPointNaming, m_pointNaming.get(), title(kPointNamingTitle)},
      {kSurveying, m_surveying.get(), title(kSurveyingTitle)},
      {kScaleFactor, m_scaleFactor.get(), title(kScaleFactorTitle)},
      {kStakeout, StakeoutPageOfMode(), title(kStakeoutTitle)},
      {kRepetition | kRepetitionShots, m_repetition.get(),
       title(Shows(kRepetitionShots) ? kRepetitionShotsTitle : kRepetitionTitle)},
      {kLevel, m_level.get(), title(kLevelTitle)},
      {kDateTime, m_dateTime.get(), title(kDateTimeTitle)},
      {kDataOutput, m_dataOut.get(), title(kDataOutTitle)},
      {kGeneral, m_general.get(), title(kGeneralTitle)},
      {kQuickShot, m_simpleShot.get(), kSimpleShotTitle},
      {kCompass, m_compass.get(), title(kCompassTitle)},
  };
}

// Titles stay empty here, as only the tabs use them. The receivers, networks and date pages have
// no entry, so OK does not call their Apply. A new page needs an entry here as well as in
// PagesInTabOrder if its edits are to reach the settings through OK.
std::vector<CProgramSettings::PageEntry> CProgramSettings::PagesInApplyOrder() const {
  return {
      {kInstruments, m_instruments.get()},
      {kPostProcessing, m_postProcess.get()},
      {kUnits, m_units.get()},
      {kFormat, m_format.get()},
      {kFiles, m_files.get()},
      {kDataOutput, m_dataOut.get()},
      {kDescriptions, m_descriptions.get()},
      {kPointNaming, m_pointNaming.get()},
      {kSurveying, m_surveying.get()},
      {kScaleFactor, m_scaleFactor.get()},
      {kStakeout, StakeoutPageOfMode()},
      {kLevel, m_level.get()},
      {kRepetition | kRepetitionShots, m_repetition.get()},
      {kGeneral, m_general.get()},
      {kGpsMode, m_gpsMode.get()},
      {kQuickShot, m_simpleShot.get()},
      {kCompass, m_compass.get()},
  };
}

void CProgramSettings::AddPages() {
  for (const PageEntry& entry : PagesInTabOrder()) {
    if (Shows(entry.bits)) m_tabs.AddPage(entry.title, *entry.page);
  }
}

void CProgramSettings::OnDialogShown() {
  UpdateData(false);
}

void CProgramSettings::OnActivateDialog(bool active) {
  // Every tab holds a settings page.
  if (auto* page = static_cast<CProgramSettingsPage*>(m_tabs.GetActivePage())) page->OnActivateDialog(active);
}

// The help follows the active tab, and falls back to the dialog's own topic when no page is
// active.
unsigned CProgramSettings::GetHelpId() const {
  const CEasyTabPage* page = m_tabs.GetActivePage();
  return page ? page->GetHelpId() : CDialogCE::GetHelpId();
}

bool CProgramSettings::CanCloseAll(bool opening) {
  // The active page is told first; the answer returned is the dialog's own.
  if (CEasyTabPage* page = m_tabs.GetActivePage()) page->CanCloseAll(opening);
  return CDialogCE::CanCloseAll(opening);
}

void CProgramSettings::OnOK() {
  // A field that fails its check keeps the dialog open before anything has been applied.
  if (!UpdateData(true)) return;
  const CWaitCursor wait;
  if (m_wholeSet) g_rememberedPage = m_tabs.GetCurSel();
  ApplyPages();
  // This comes after ApplyPages, so a dialog held open here has already changed the settings in
  // memory, but neither the units record nor the profile has been written.
  if (ScaleContradictsGround()) return;
  StoreAndSave();
  FollowAppliedPages();
  CloseDialog(DialogResult::Ok);
}

// Cancel is refused for the same contradiction as OK, since an OK that was held open has already
// applied its pages and cancelling does not take that back.
bool CProgramSettings::QueryCancel() {
  return !ScaleContradictsGround();
}

bool CProgramSettings::ScaleContradictsGround() const {
  // Only a dialog that shows the scale can have it mended, so only such a dialog is held open for it.
  if (!Shows(kScaleFactor) || !m_scaleFactor->ContradictsGroundCoordinates()) return false;
  MessageBoxByIdType(kGroundNeedsProjectionScale, MessageStyle::Error);
  return true;
}

void CProgramSettings::ApplyPages() {
  // The list is built once, before the first Apply, so a page that changes the operating mode
  // cannot swap the stakeout page halfway through the loop.
  for (const PageEntry& entry : PagesInApplyOrder()) {
    if (Shows(entry.bits)) entry.page->Apply();
  }
}

void CProgramSettings::StoreAndSave() {
  CCorvaneDoc& document = m_job.Document();
  // The program's settings hold the units too; the job's record of them is written again at each confirmation. A
  // copy that the job could not take matters only when the surveyor changed what it holds.
  const bool notWritten = document.UnitsRecord().UpdateUnitsRecord() == UnitsUpdate::NotWritten;
  // Both conditions are needed for the message: a failed write stays silent while the record in
  // the job still agrees with the settings.
  if (notWritten && !document.UnitsRecord().UnitsRecordIsUpToDate())
    MessageBoxByIdType(kUnitsNotStored, MessageStyle::Error);
  m_job.Settings().LoadSave(true);
}

bool CProgramSettings::StationFormatChanged() const {
  return m_format->StationFormatChanged();
}

void CProgramSettings::FollowAppliedPages() {
  if (m_descriptions->DescriptionFilesChanged()) ReloadDescriptionFiles();
  // Called at each OK, even when the files page was not shown; the function itself decides whether
  // there is anything to do.
  HandFeatureLibraryToJob();
  // The job's roads are built from their road-XML records, whose stations are metres; a changed station format
  // reaches them when they are next shown, so none is read again.
  if (CCorvaneApp* app = GetApp()) app->GetMainFrame().OnDevicesChanged();
}

void CProgramSettings::ReloadDescriptionFiles() {
  CCorvaneDoc& document = m_job.Document();
  document.RebuildDescriptionDatabase();
  // A file that cannot be read is forgotten, so that the next job does not stumble over it again.
  DescriptionSettings& descriptions = m_job.Settings().m_descriptions;
  // An empty name means that no file is chosen, so nothing is loaded and nothing needs forgetting.
  if (!descriptions.codeFile.isEmpty() && !document.LoadCodedDescriptions(descriptions.codeFile))
    descriptions.codeFile.clear();
  if (!descriptions.listFile.isEmpty() && !document.LoadDescriptionList(descriptions.listFile))
    descriptions.listFile.clear();
}

void CProgramSettings::HandFeatureLibraryToJob() {
  // Goes on in two cases: the surveyor changed the library, or the job had none and now gets the
  // one that the files page names.
  if (!m_files->FeatureLibraryChanged() && !m_files->JobHadNoFeatureLibrary()) return;
  CCorvaneDoc& document = m_job.Document();
  FeatureSettings& features = m_job.Settings().m_features;
  // For a job that had no library and no new choice, the default alone decides whether automatic
  // linework is shown, whatever the load below brings.
  if (!m_files->FeatureLibraryChanged()) features.resultingShowAutoLinework = features.alwaysShowAutoLineworkByDefault;
  // The document tells of a mark that it could not write.
  std::ignore = document.FeatureRecords().LoadFeatureLibrary(GetFileNameFromPath(m_files->GetLibraryPath()));
  // Must follow the load, because it asks whether the document now has a library. With the default
  // off, a newly chosen library turns the linework on if the document has it, and otherwise leaves
  // it off.
  if (m_files->FeatureLibraryChanged())
    features.resultingShowAutoLinework = document.HasFeatureLibrary() || features.alwaysShowAutoLineworkByDefault;
  // Comes last, so that the linework is refreshed with both the library and the display switch
  // settled.
  document.FeatureRecords().RefreshLinework();
}

}  // namespace corvane
