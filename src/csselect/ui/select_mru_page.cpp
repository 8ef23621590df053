/*
 * Lets the user page through recently used systems and keeps the sheet's selection in step with
 * the slot shown. The spin position, counted from 1, leads: keys and spin events end in
 * TakePosition, which hands position minus one to ShowRecentSystem. There the sheet adopts the
 * slot, and the details are built from the slot's system and the sheet's datum, geoid and units.
 * The radio buttons go through OnChoiceClicked to ApplyChoice, which sets the wizard buttons and
 * enables the controls to match. The spin must be set before a slot is shown, because the rows
 * take their number from it.
 */
#include "csselect/ui/select_mru_page.h"

#include <QPalette>

#include "cscore/document/app_manager.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/site_record.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{2002};
constexpr ControlId kNewSystem{2254};
constexpr ControlId kRecentSystem{2235};
constexpr ControlId kDetails{2236};
constexpr ControlId kSpin{2245};
constexpr ControlId kHint{2253};

constexpr TextId kSystemNumber{306};
constexpr TextId kSiteLabel{247};
constexpr TextId kZoneGroupLabel{246};
constexpr TextId kZoneLabel{267};
constexpr TextId kGeographicLabel{248};
constexpr TextId kDatumLabel{244};
constexpr TextId kGeoidLabel{243};
constexpr TextId kAltitudeLabel{319};
constexpr TextId kHorizontalUnitsLabel{320};
constexpr TextId kVerticalUnitsLabel{321};
constexpr TextId kHeightAndElevation{152};
constexpr TextId kAboveEllipsoid{153};
constexpr TextId kAboveSeaLevel{154};
constexpr TextId kUnitNames{65534};

constexpr TextId kPlaneProjection{314};
constexpr TextId kTransverseMercator{343};
constexpr TextId kFalseNorthing{326};
constexpr TextId kFalseEasting{327};
constexpr TextId kScaleFactor{328};
constexpr TextId kGridOrientation{329};
constexpr TextId kCentralLatitude{322};
constexpr TextId kCentralLongitude{323};
constexpr TextId kEllipsoidHeight{324};
constexpr TextId kGeoidHeight{325};
constexpr TextId kAzimuthFrom{331};
constexpr TextId kPositiveDirection{330};
constexpr TextId kGridNorth{332};
constexpr TextId kGridSouth{333};
constexpr TextId kNorthEast{334};
constexpr TextId kSouthWest{335};
constexpr TextId kNorthWest{339};
constexpr TextId kSouthEast{340};

QString Text(TextId id) {
  return platform::LoadResource(id);
}

// All unit names sit in one text resource, one per line, and the unit's number is the zero-based
// line. A number beyond the list gives an empty string, since value() does not fail on a bad
// index.
QString UnitName(std::int32_t unit) {
  return Text(kUnitNames).split(u'\n').value(unit);
}

QString WithUnit(const QString& value, const QString& unit) {
  return value + " " + unit;
}

// Only 1 and 2 name a single reference; every other number, 0 included, falls back to the combined
// height and elevation text.
QString AltitudeText(std::int32_t reference) {
  switch (reference) {
    case 1:
      return Text(kAboveEllipsoid);
    case 2:
      return Text(kAboveSeaLevel);
    default:
      return Text(kHeightAndElevation);
  }
}

QString AzimuthText(const tAziParameters& units) {
  return Text(units.GetSouthAzimuth() ? kGridSouth : kGridNorth);
}

// The text names the directions that count as positive, so with both flags clear it is north-east,
// and with only the westing flag set it is north-west.
QString DirectionText(const tAziParameters& units) {
  if (units.GetNorthingSouth()) return Text(units.GetEastingWest() ? kSouthWest : kSouthEast);
  return Text(units.GetEastingWest() ? kNorthWest : kNorthEast);
}

}  // namespace

CSelectMRUPage::CSelectMRUPage(CLoadGeodeticSystemSheet& sheet) : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  OnClick(kNewSystem, [this](const Command&) { OnChoiceClicked(); });
  OnClick(kRecentSystem, [this](const Command&) { OnChoiceClicked(); });
  // Setting the range and position in OnInitDialog must not count as a user's move, so spin events
  // are ignored until the page is set up.
  OnSelect(kSpin, [this](const Command&) {
    if (!m_Initialising) TakePosition();
  });
}

void CSelectMRUPage::DoDataExchange(framework::CDataExchange& dx) {
  // The radio group yields the index of the chosen button, starting at kNewSystem, so the values
  // of tChoice have to follow the order of the buttons: 0 new, 1 recent.
  framework::DDX_Radio(dx, kNewSystem, m_Choice);
}

void CSelectMRUPage::OnInitDialog() {
  m_Initialising = true;
  m_Choice = static_cast<int>(tChoice::RecentSystem);
  CLoadGeodeticSystemBasePage::OnInitDialog();
  m_Spin.SubclassDlgItem(kSpin, *this);
  auto& details = Item<framework::CEasyListCtrl>(kDetails);
  QPalette palette = details.palette();
  // The list gets the button colour as its background, which makes it look like part of the dialog
  // and not like an input field.
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  details.setPalette(palette);

  m_Position = 1;
  const int count = GetSelectionSheet().GetRecentCount();
  // The range never drops below 1 to 1, even with no slots. With three slots it is 1 to 3, and
  // position 1 shows index 0.
  m_Spin.SetRange(1, std::max(count, 1));
  m_Spin.SetPos(1);
  // With nothing to page through, the recent choice is disabled and the page falls back to a new
  // system; UpdateData below then moves the radio button to match.
  if (count == 0) {
    EnableDlgItems({kSpin, kDetails, kRecentSystem}, false);
    m_Choice = static_cast<int>(tChoice::NewSystem);
  } else {
    ShowRecentSystem(0);
  }
  UpdateData(false);
  Defer([this] { ApplyChoice(); });
  m_Initialising = false;
}

// Brings the sheet, the wizard buttons and the controls in line with the radio choice. A recent
// system is complete, so only Finish is offered; a new one needs further pages, so only Next is.
// Neither case offers Back.
void CSelectMRUPage::ApplyChoice() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  auto& details = Item<framework::CEasyListCtrl>(kDetails);
  QPalette palette = details.palette();
  if (GetChoice() == tChoice::RecentSystem) {
    sheet.UseRecentSystem(m_Spin.GetPos() - 1);
    sheet.SetPageButtons(false, false, true);
    EnableDlgItems({kSpin, kDetails, kHint}, true);
    SelectFirstRow();
    palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
  } else {
    sheet.SetPageButtons(false, true, false);
    EnableDlgItems({kSpin, kDetails, kHint}, false);
    palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
    details.ClearSelection();
  }
  details.setPalette(palette);
}

// The order matters: UpdateData brings the clicked button into m_Choice, which GetChoice reads,
// and the sheet is restarted before ApplyChoice, so that a recent slot is selected again after the
// restart.
void CSelectMRUPage::OnChoiceClicked() {
  UpdateData(true);
  GetSelectionSheet().RestartWithNewSystem(GetChoice() == tChoice::NewSystem);
  ApplyChoice();
}

// The spin reacts to the arrow and page keys, the list and the recent button to the page keys
// only, so the arrows keep their usual work there. Press and release are both consumed, but the
// move is made on the release. Page Up and Up go towards position 1: from 3 to 2.
bool CSelectMRUPage::PreTranslateMessage(const KeyEvent& key) {
  const bool paging = key.key == VirtualKey::PageUp || key.key == VirtualKey::PageDown;
  const bool arrow = key.key == VirtualKey::Up || key.key == VirtualKey::Down;
  const Window* target = key.target;
  const bool onSpin = target == &m_Spin;
  const bool onPagingControl = target && (target == GetDlgItem(kDetails) || target == GetDlgItem(kRecentSystem));
  if ((onSpin && (paging || arrow)) || (onPagingControl && paging)) {
    if (!key.down) {
      const bool back = key.key == VirtualKey::PageUp || key.key == VirtualKey::Up;
      MoveTo(m_Position + (back ? -1 : 1));
    }
    return true;
  }
  return CLoadGeodeticSystemBasePage::PreTranslateMessage(key);
}

// Positions outside 1 to the slot count are ignored, so paging stops at both ends and does not
// wrap. The spin is set first because TakePosition reads the position back from it.
void CSelectMRUPage::MoveTo(int position) {
  if (position < 1 || position > GetSelectionSheet().GetRecentCount()) return;
  m_Spin.SetPos(position);
  TakePosition();
}

void CSelectMRUPage::TakePosition() {
  m_Position = m_Spin.GetPos();
  ShowRecentSystem(m_Position - 1);
  SelectFirstRow();
}

// An empty list has no row 0 to select, hence the early return.
void CSelectMRUPage::SelectFirstRow() {
  auto& details = Item<framework::CEasyListCtrl>(kDetails);
  if (details.GetItemCount() == 0) return;
  details.SelectItem(0);
  details.EnsureVisible(0);
}

void CSelectMRUPage::ShowRecentSystem(int index) {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // The sheet has to take the slot before anything is read: the datum, geoid, separation and units
  // below come from the sheet, not from the slot.
  sheet.UseRecentSystem(index);
  if (index < 0 || index >= sheet.GetRecentCount()) return;
  const RecentSystem& slot = sheet.GetRecentSystem(index);
  std::vector<QString> values;
  // SystemRows assigns values afresh, so it must run before add appends to it. From here on both
  // vectors grow together, as row i pairs names[i] with values[i].
  std::vector<QString> names = SystemRows(slot, values);
  const auto add = [&](TextId name, const QString& value) {
    names.push_back(Text(name));
    values.push_back(ValueText(value));
  };

  // A datum chosen in the sheet wins over the system's own; with neither, the row is left out.
  const CVARNURecord* datum = sheet.GetChosenDatum().get();
  if (!datum) datum = sheet.SystemDatum();
  if (datum) add(kDatumLabel, DatumText(*datum));

  // The order of preference is the chosen geoid, the chosen separation, the initial separation and
  // last the system's own geoid. With no chosen geoid, a chosen separation of 30 and an initial
  // one of 25, the row is built from 30 and the system's geoid is not asked for.
  const CVARNURecord* geoid = sheet.GetChosenGeoid().get();
  double separation = kUnset;
  if (!geoid) {
    separation = IsSet(sheet.GetChosenSeparation()) ? sheet.GetChosenSeparation() : sheet.GetInitialSeparation();
    if (!IsSet(separation)) geoid = sheet.SystemGeoid(separation);
  }
  add(kGeoidLabel, GeoidText(geoid, separation));

  if (sheet.ReturnsUnits()) {
    const tAziParameters& units = sheet.GetUnits();
    add(kAltitudeLabel, AltitudeText(units.GetHeightReference()));
    add(kHorizontalUnitsLabel, UnitName(units.GetHorizontalUnit()));
    add(kVerticalUnitsLabel, UnitName(units.GetVerticalUnit()));
  }
  FillTwoColumnList(kDetails, names, values);
}

// Builds the rows that depend on the kind of system. The numbered title and a blank row come
// first, with blank values to keep both vectors equally long; a slot without a system gets just
// these two.
std::vector<QString> CSelectMRUPage::SystemRows(const RecentSystem& slot, std::vector<QString>& values) const {
  std::vector<QString> names{platform::Format(Text(kSystemNumber), m_Spin.GetPos()), " "};
  values = {" ", " "};
  const auto add = [&](TextId name, const QString& value) {
    names.push_back(Text(name));
    values.push_back(ValueText(value));
  };
  const CVARNURecord* system = slot.m_System.get();
  CVARNUAppManager& settings = GetAppManager();
  const auto distance = [&](double value) {
    return WithUnit(FormatValue(settings.GetDistanceConverter(), value), settings.GetDistanceUnitLabel());
  };
  const auto height = [&](double value) {
    return WithUnit(FormatValue(settings.GetHeightConverter(), value), settings.GetHeightUnitLabel());
  };
  // A temporary system is described by its parameters, and the type of its record decides which:
  // plane is tried first, then transverse Mercator. A record of another type adds no rows.
  if (system && system->IsTemporary()) {
    if (const auto* plane = dynamic_cast<const tPlaneSiteRecord*>(system->GetDatabaseRecord())) {
      names.push_back(Text(kPlaneProjection));
      values.push_back(" ");
      add(kFalseNorthing, distance(plane->m_FalseNorthing));
      add(kFalseEasting, distance(plane->m_FalseEasting));
      // The scale bypasses the converters and their settings: %lf writes six decimals, so 0.9996
      // shows as 0.999600.
      add(kScaleFactor, platform::Format("%lf", plane->m_Scale));
      add(kGridOrientation,
          WithUnit(FormatValue(settings.GetAngleConverter(), plane->m_Rotation), settings.GetAngleUnitLabel()));
      add(kCentralLatitude, FormatValue(settings.GetLatitudeConverter(), plane->m_CentralLatitude));
      add(kCentralLongitude, FormatValue(settings.GetLongitudeConverter(), plane->m_CentralLongitude));
      add(kEllipsoidHeight, height(plane->m_EllipsoidHeight));
      add(kGeoidHeight, height(plane->m_GeoidHeight));
      add(kAzimuthFrom, AzimuthText(plane->GetAziParameters()));
      add(kPositiveDirection, DirectionText(plane->GetAziParameters()));
    } else if (const auto* tm = dynamic_cast<const tTMSiteRecord*>(system->GetDatabaseRecord())) {
      names.push_back(Text(kTransverseMercator));
      values.push_back(" ");
      add(kFalseNorthing, distance(tm->m_FalseNorthing));
      add(kFalseEasting, distance(tm->m_FalseEasting));
      add(kScaleFactor, platform::Format("%lf", tm->m_Scale));
      add(kCentralLatitude, FormatValue(settings.GetLatitudeConverter(), tm->m_CentralLatitude));
      add(kCentralLongitude, FormatValue(settings.GetLongitudeConverter(), tm->m_CentralLongitude));
      add(kAzimuthFrom, AzimuthText(tm->GetAziParameters()));
      add(kPositiveDirection, DirectionText(tm->GetAziParameters()));
    }
  } else if (system && system->GetKindGroup() == tKindGroup::Site) {
    add(kSiteLabel, system->GetDisplayName());
  } else if (system && system->GetKindGroup() == tKindGroup::Zone) {
    // The cast is unchecked and relies on the kind group tested just above. A zone without a group
    // still gets its group row, made from an empty name.
    const auto* group = static_cast<const CVARNUZoneRecord*>(system)->GetGroup();
    add(kZoneGroupLabel, group ? group->GetDisplayName() : QString());
    add(kZoneLabel, system->GetDisplayName());
  } else if (system && system->GetKindGroup() == tKindGroup::DatumMethod && !GetSelectionSheet().ExcludesGeographic()) {
    add(kGeographicLabel, DatumText(*system));
  }
  return names;
}

}  // namespace csselect
