/*
 * Holds what the pages of the selection wizard share: the window title, the choice of buttons, and
 * the filling of the two-column details lists. Activation sets the title and then calls
 * OnSetActive, where a derived page refreshes itself. ShowSiteDetails collects parallel lists of
 * names and values, using the text helpers for datum and geoid, and FillTwoColumnList lays them
 * out. Numbers are formatted with the application's own height converter, whose value has to
 * survive the call.
 */
#include "csselect/ui/selection_page.h"

#include <algorithm>

#include <QFontMetrics>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/ui/record_list_ctrl.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace csselect {
namespace {

constexpr TextId kWizardCaption{103};
constexpr TextId kValuePrefix{318};
constexpr TextId kNone{240};
constexpr TextId kConstant{150};
constexpr TextId kZoneGroupLabel{246};
constexpr TextId kZoneLabel{267};
constexpr TextId kDatumLabel{244};
constexpr TextId kGeoidLabel{243};

}  // namespace

CLoadGeodeticSystemBasePage::CLoadGeodeticSystemBasePage(DialogId layout, CLoadGeodeticSystemSheet& sheet)
    : CVARNUPropertyPage(layout, sheet), m_SelectionSheet(sheet) {
  // The lists' context menus send their one command to the page.
  OnClick(CVARNUListCtrl::kPropertiesCommand, [this](const Command&) { ShowProperties(); });
}

void CLoadGeodeticSystemBasePage::OnActivate(bool active) {
  CVARNUPropertyPage::OnActivate(active);
  if (!active) return;
  // As a wizard does, the window is named by the page shown, and by the wizard's caption for a page without a title.
  const QString title = GetWindowText();
  GetSelectionSheet().SetWindowText(title.isEmpty() ? platform::LoadResource(kWizardCaption) : title);
  OnSetActive();
}

void CLoadGeodeticSystemBasePage::ShowProperties() {
  // The command does not say which list it came from, so the focus decides; if something other
  // than a record list has it, nothing happens.
  if (auto* list = dynamic_cast<CVARNUListCtrl*>(Window::GetFocus())) list->OnProperties();
}

void CLoadGeodeticSystemBasePage::SetChoiceButtons(bool chosen) {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  const bool back = !sheet.IsFirstPage(*this);
  // With nothing chosen both ways forward are shut, and only Back may remain.
  if (!chosen) return sheet.SetPageButtons(back, false, false);
  const bool last = sheet.IsLastPage(*this);
  // Next and Finish exclude each other: the last page gets Finish, the others Next.
  sheet.SetPageButtons(back, !last, last);
}

void CLoadGeodeticSystemBasePage::FillTwoColumnList(ControlId list, const std::vector<QString>& names,
                                                    const std::vector<QString>& values) {
  auto* control = dynamic_cast<framework::CEasyListCtrl*>(GetDlgItem(list));
  // A missing control, or one of another class, is left alone without an error.
  if (!control) return;
  // Columns go as well as rows, because each call adds its own two; otherwise a second filling
  // would leave four.
  control->DeleteAllItems();
  control->DeleteAllColumns();
  const QFontMetrics metrics(control->font());
  const auto widest = [&metrics](const std::vector<QString>& texts) {
    int width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    // A fifth is added as room around the text. Multiplying first keeps the integer arithmetic
    // exact enough: 55 pixels give 330 / 5 = 66, whereas 6 / 5 on its own would be 1. An empty
    // list gives 0.
    return width * 6 / 5;
  };
  // The list shows no headings, but a column needs one.
  control->AddColumn(QStringLiteral(" "));
  control->AddColumn(QStringLiteral(" "));
  for (std::size_t row = 0; row < names.size(); ++row) {
    // A name without a matching value still gets its row, with an empty second cell.
    control->AddRow({names[row], row < values.size() ? values[row] : QString()});
  }
  control->SetColumnWidth(0, widest(names));
  control->SetColumnWidth(1, widest(values));
}

QString CLoadGeodeticSystemBasePage::ValueText(const QString& value) {
  return platform::LoadResource(kValuePrefix) + value;
}

QString CLoadGeodeticSystemBasePage::GeoidText(const CVARNURecord* geoid, double separation) {
  // A geoid record takes precedence over the separation. "None" therefore has two sources: a
  // record of the kind NoGeoid, or no record and no set separation.
  if (geoid)
    return geoid->GetKindCode() == tEntryKind::NoGeoid ? platform::LoadResource(kNone) : geoid->GetDisplayName();
  if (!IsSet(separation)) return platform::LoadResource(kNone);
  CVARNUAppManager& settings = GetAppManager();
  return platform::Format(platform::LoadResource(kConstant), FormatValue(settings.GetHeightConverter(), separation),
                          settings.GetHeightUnitLabel());
}

QString CLoadGeodeticSystemBasePage::FormatValue(tRealConverter& converter, double value) {
  // GeoidText passes in the converter that belongs to the application's settings, so it is only
  // borrowed here: the held value is noted, replaced for the conversion and put back.
  const double held = converter.GetValue();
  (void)converter.SetValue(value);  // refuses only beyond 1e101, which no field takes in
  QString text = converter.ToWideText();
  (void)converter.SetValue(held);  // cannot refuse: it held this value before
  return text;
}

QString CLoadGeodeticSystemBasePage::DatumText(const CVARNURecord& datum) {
  const auto* method = dynamic_cast<const CVARNUDatumMethodRecord*>(&datum);
  // A datum method is named by its record name in front of the brackets; its display name goes
  // inside them.
  const QString name = method ? method->GetRecordName() : datum.GetDisplayName();
  return name + "  (" + datum.GetDisplayName() + ")";
}

void CLoadGeodeticSystemBasePage::ShowSiteDetails(ControlId list, const CVARNURecord& site) {
  std::vector<QString> names;
  std::vector<QString> values;
  // Adding to both vectors in one place keeps each value on the same row as its name.
  const auto add = [&](TextId name, const QString& value) {
    names.push_back(platform::LoadResource(name));
    values.push_back(ValueText(value));
  };
  // The cast is unchecked, so callers must pass a record that really is a CVARNUSiteRecord.
  const auto& entry = static_cast<const CVARNUSiteRecord&>(site);
  // Only a site based on a zone has a group and a zone to show; other kinds start with the datum.
  if (site.GetKindCode() == tEntryKind::ZoneBasedSite) {
    add(kZoneGroupLabel, entry.GetZoneGroupName());
    add(kZoneLabel, entry.GetZoneName());
  }
  CVARNUDoc& document = GetSelectionSheet().GetDocument();
  // The datum row is left out if the site has no datum entry, while the geoid row is always there
  // and says "None" if need be.
  if (const auto* datum = document.EntryOf(entry.GetSiteDatum(document))) add(kDatumLabel, DatumText(*datum));
  double separation = kUnset;
  const auto* geoid = document.EntryOf(entry.GetSiteGeoid(separation));
  add(kGeoidLabel, GeoidText(geoid, separation));
  FillTwoColumnList(list, names, values);
}

}  // namespace csselect
