/*
 * Runs the wizard page on which one site is picked from the document's list. A change of selection
 * leads to ShowSelectedRow, which hands the site to the sheet, fills the details list and sets the
 * wizard's buttons. m_Suppress shuts that path while the list is filled or emptied, and
 * m_Initialised keeps it shut until the list is attached. ValidateData passes the site's geoid on
 * to the sheet, and SaveData remembers the site's key for another run.
 */
#include "csselect/ui/select_site_page.h"

#include "cscore/document/document.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/geoid_records.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/resources.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{2000};
constexpr ControlId kSites{2178};
constexpr ControlId kDetails{2244};
constexpr TextId kSitesHeading{135};
constexpr char kSiteValue[] = "Site";
constexpr cscore::MenuId kRecordMenu{179};  // Properties

}  // namespace

CSelectSitePage::CSelectSitePage(CLoadGeodeticSystemSheet& sheet) : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  OnSelect(kSites, [this](const Command&) {
    if (!m_Suppress) ShowSelectedRow();
  });
}

CSelectSitePage::~CSelectSitePage() = default;

void CSelectSitePage::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  m_SiteList.SubclassDlgItem(kSites, *this);
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  CVARNUDoc& document = sheet.GetDocument();
  m_SiteList.AddColumn(platform::LoadResource(kSitesHeading));
  m_SiteList.AddRecordList(document.GetSites(), document, kRecordMenu);
  // Cleared only once the rows are in, so that no selection notice raised by the filling reaches
  // the sheet.
  m_Suppress = false;
  m_Initialised = true;

  CVARNURecord* preselect = sheet.GetInitialSystem();
  // The sheet's initial system wins if it is a site; otherwise the key that SaveData stored is
  // looked up, provided the sheet has a settings section.
  if (!preselect || preselect->GetKindGroup() != tKindGroup::Site) {
    const auto section = sheet.GetSection();
    const QString key = section ? tLibraryProfile::GetString(*section, kSiteValue) : QString();
    preselect = key.isEmpty() ? nullptr : document.FindRecordByKey(key.toLatin1());
  }
  if (m_SiteList.GetItemCount() > 0) {
    // The first row stands when there is nothing to preselect or the record is not in the list.
    int row = 0;
    for (int index = 0; index < m_SiteList.GetItemCount(); ++index) {
      if (preselect && m_SiteList.GetItemRecord(index) == preselect) {
        row = index;
        break;
      }
    }
    m_SiteList.SelectItem(row);
    m_SiteList.EnsureVisible(row);
  }
  ShowSelectedRow();
}

void CSelectSitePage::OnSetActive() {
  // Coming back to the page puts its site into the sheet again, in case another page has selected
  // a different system.
  if (m_Initialised) ShowSelectedRow();
}

CVARNURecord* CSelectSitePage::SelectedSite() const {
  const std::vector<int> rows = m_SiteList.GetSelectedItems();
  // Several selected rows count as no choice, just like none.
  return rows.size() == 1 ? m_SiteList.GetItemRecord(rows.front()) : nullptr;
}

void CSelectSitePage::ShowSelectedRow() {
  CVARNURecord* site = SelectedSite();
  if (site) {
    GetSelectionSheet().SelectSystemRecord(site);
    ShowSiteDetails(kDetails, *site);
  } else {
    FillTwoColumnList(kDetails, {}, {});
  }
  SetChoiceButtons(site != nullptr);
}

bool CSelectSitePage::ValidateData() {
  auto* site = dynamic_cast<CVARNUSiteRecord*>(SelectedSite());
  // Without a site the geoid held by the sheet stays as it is.
  if (!site) return true;
  double separation = kUnset;
  // The site yields either a geoid record or, through the reference argument, a separation; the
  // sheet is given one and has the other cleared.
  CVARNURecord* geoid = GetSelectionSheet().GetDocument().EntryOf(site->GetSiteGeoid(separation));
  if (geoid) {
    GetSelectionSheet().SetChosenGeoid(geoid, kUnset);
  } else {
    GetSelectionSheet().SetChosenGeoid(nullptr, separation);
  }
  return true;
}

void CSelectSitePage::SaveData() {
  const auto section = GetSelectionSheet().GetSection();
  const CVARNURecord* site = SelectedSite();
  // Remembered choices only; the selection stands without them.
  if (section && site) (void)tLibraryProfile::WriteString(*section, kSiteValue, QString::fromLatin1(site->BuildKey()));
}

void CSelectSitePage::OnDestroy() {
  if (m_Initialised && !m_Suppress) {
    // Set before the rows go, so that losing the selection does not run ShowSelectedRow on a page
    // that is closing.
    m_Suppress = true;
    m_SiteList.DeleteAllRecordItems();
  }
  CLoadGeodeticSystemBasePage::OnDestroy();
}

}  // namespace csselect
