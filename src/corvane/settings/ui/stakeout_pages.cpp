/*
 * Builds three stakeout pages from one base and three tables that pair a text with a member of
 * StakeSettings. The base lists the switches of its table over a working copy; Apply writes back
 * those same members and then calls ApplyValues for the fields that a derived page adds. A derived
 * page fills its combo boxes before it calls the base's OnInitDialog, because that ends by loading
 * the controls, which selects entries by index.
 */
#include "corvane/settings/ui/stakeout_pages.h"

#include "corvane/format/axis_labels.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/ui/controls/combo_box.h"

namespace corvane {
namespace {

constexpr DialogId kConventionalLayout{1977};
constexpr DialogId kGnssLayout{2079};
constexpr DialogId kLevelLayout{20689};
constexpr ControlId kOptions{1514};
constexpr ControlId kTolerance{587};
constexpr ControlId kTurnGun{967};
constexpr ControlId kLineTolerance{3005};
constexpr ControlId kGnssDirection{968};

using S = StakeSettings;

// The rows name their settings by member pointer, so one table serves both the page's copy and the
// stored settings. A switch added here is shown, edited and stored without further code.
constexpr StakeOption kConventionalOptions[] = {
    {TextId{1120}, &S::junctions},
    {TextId{1448}, &S::startCoarse},
    {TextId{3554}, &S::manualUpdating},
    {TextId{3131}, &S::cutFillToOffsetNode},
    {TextId{3671}, &S::referenceFromRodToGunRemote},
    {TextId{5432}, &S::promptAttr},
    {TextId{3134}, &S::bisector},
    {TextId{3670}, &S::referenceFromGunToRodNonRemote},
    {TextId{5736}, &S::promptLayer},
    {TextId{5054}, &S::promptStillPicture},
    {TextId{4299}, &S::perfectStationing},
    {TextId{1395}, &S::remindPointAlreadyStaked},
};

constexpr StakeOption kGnssOptions[] = {
    {TextId{1120}, &S::junctions},           {TextId{3134}, &S::bisector},
    {TextId{3131}, &S::cutFillToOffsetNode}, {TextId{5736}, &S::promptLayer},
    {TextId{5432}, &S::promptAttr},          {TextId{5054}, &S::promptStillPicture},
    {TextId{4299}, &S::perfectStationing},   {TextId{1395}, &S::remindPointAlreadyStaked},
};

constexpr StakeOption kLevelOptions[] = {
    {TextId{5736}, &S::promptLayer},
    {TextId{5432}, &S::promptAttr},
    {TextId{5054}, &S::promptStillPicture},
};

constexpr TextId kTurnChoices[] = {TextId{3017}, TextId{1447}, TextId{2547}, TextId{2864}};
// The index is what is stored, not the length, so "2 mm" is held as 3. Inserting an entry would
// shift the meaning of the later ones.
const QString kLineTolerances[] = {"0 mm", "0.5 mm", "1 mm", "2 mm", "3 mm", "4 mm", "5 mm"};

/// The first way of guidance names the grid's own directions.
constexpr TextId kAlongTheGrid{5930};
constexpr TextId kAlongAReversedGrid{3803};
constexpr TextId kOtherDirections[] = {TextId{2116}, TextId{5229}};

}  // namespace

// The span only refers to the table, which has to outlive the page; the tables above do, being
// constants at namespace scope.
StakeoutPage::StakeoutPage(DialogId layout, std::span<const StakeOption> options)
    : CProgramSettingsPage(layout), m_stake(GetSettings().m_stake), m_options(options) {}

void StakeoutPage::DoDataExchange(CDataExchange& dx) {
  DDX_OptionList(dx, kOptions, m_list);
}

void StakeoutPage::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  // The list is given the addresses of members of m_stake, so the switches act on the copy and not
  // on the stored settings.
  for (const StakeOption& option : m_options) m_list.AddOptionById(option.text, Param(&(m_stake.*option.setting)));
  LoadControls();
}

void StakeoutPage::Apply() {
  StakeSettings& stored = GetSettings().m_stake;
  // Only the listed members are copied. The copy dates from the construction of the page, so
  // storing it whole could put back old values of settings that this page does not show. The level
  // page, for instance, writes its three switches and leaves turnGun alone.
  for (const StakeOption& option : m_options) stored.*option.setting = m_stake.*option.setting;
  ApplyValues(stored);
}

CProgramSettingsStakeout::CProgramSettingsStakeout() : StakeoutPage(kConventionalLayout, kConventionalOptions) {}

void CProgramSettingsStakeout::DoDataExchange(CDataExchange& dx) {
  // The base exchanges the list of switches, so leaving out this call would cut the switches off
  // from the page.
  StakeoutPage::DoDataExchange(dx);
  DDX_DistanceTolerance(dx, kTolerance, m_stake.tolerance);
  DDX_ComboIndex(dx, kTurnGun, m_stake.turnGun);
  DDX_ComboIndex(dx, kLineTolerance, m_stake.lineToleranceIndex);
}

void CProgramSettingsStakeout::OnInitDialog() {
  auto& turns = Item<CCustomComboBox>(kTurnGun);
  for (const TextId turn : kTurnChoices) turns.AddString(turn);
  auto& lineTolerances = Item<CCustomComboBox>(kLineTolerance);
  for (const QString& tolerance : kLineTolerances) lineTolerances.AddString(tolerance);
  StakeoutPage::OnInitDialog();
}

void CProgramSettingsStakeout::ApplyValues(StakeSettings& stored) {
  stored.turnGun = m_stake.turnGun;
  // The line tolerance in metres follows from the entry.
  stored.lineToleranceIndex = m_stake.lineToleranceIndex;
  // This is the same member that the receiver page edits, so the two kinds of instrument share one
  // tolerance.
  stored.tolerance = m_stake.tolerance;
}

CProgramSettingsStakeoutGps::CProgramSettingsStakeoutGps() : StakeoutPage(kGnssLayout, kGnssOptions) {}

void CProgramSettingsStakeoutGps::DoDataExchange(CDataExchange& dx) {
  StakeoutPage::DoDataExchange(dx);
  DDX_DistanceTolerance(dx, kTolerance, m_stake.tolerance);
  DDX_ComboIndex(dx, kGnssDirection, m_stake.gpsDirection);
}

void CProgramSettingsStakeoutGps::OnInitDialog() {
  FillDirections();
  StakeoutPage::OnInitDialog();
}

void CProgramSettingsStakeoutGps::OnActivate(bool active) {
  StakeoutPage::OnActivate(active);
  // The units page may have turned the grid since.
  if (active) FillDirections();
}

void CProgramSettingsStakeoutGps::FillDirections() {
  auto& directions = Item<CCustomComboBox>(kGnssDirection);
  // On the first call the box is empty and the choice comes from the copy. Later it comes from the
  // box, which may hold a selection not saved yet. With the second entry selected, GetCurSel gives
  // 1, the box is emptied and filled again, and 1 is selected once more.
  const int chosen = directions.GetCount() > 0 ? directions.GetCurSel() : m_stake.gpsDirection;
  directions.ResetContent();
  // Only the first text depends on the grid. The number of entries stays three, so the index keeps
  // its meaning.
  directions.AddString(IsGridReversed() ? kAlongAReversedGrid : kAlongTheGrid);
  for (const TextId direction : kOtherDirections) directions.AddString(direction);
  directions.SetCurSel(chosen);
}

void CProgramSettingsStakeoutGps::ApplyValues(StakeSettings& stored) {
  stored.tolerance = m_stake.tolerance;
  stored.gpsDirection = m_stake.gpsDirection;
}

// The base does all the work here: the page has nothing but switches, and ApplyValues does nothing
// by default.
CProgramSettingsStakeoutLevel::CProgramSettingsStakeoutLevel() : StakeoutPage(kLevelLayout, kLevelOptions) {}

}  // namespace corvane
