/*
 * Provides rows that name a point of the job: some ask for a point that exists, others for the
 * name under which a point is to be stored. They keep the name in m_strText, and SetPointName
 * writes both this member and the edit, so that the next load does not bring back an old name. On
 * exchange, the settings of the row decide how the name is checked and what may be done when it is
 * already taken.
 */
#include "corvane/controls/rows/point_rows.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr MenuId kStorePointMenu{1799};
/// As the lists of points show a design point.
constexpr IconId kDesignPointIcon{237};
constexpr char kExistingPointGlyph[] = "adjust #3F4C5A";
constexpr char kStoringGlyph[] = "add_location_alt #127038";
constexpr char kNotStoringGlyph[] = "location_off #3F4C5A";

}  // namespace

// The check lets OnSwitched call this again at every switch without adding the action twice. The
// edit points to m_action, which remains a member of this object.
void EditIcon::ShowIn(QLineEdit& edit) {
  if (!edit.actions().contains(&m_action)) edit.addAction(&m_action, QLineEdit::LeadingPosition);
}

CCompoundExistingPointControlSmall::CCompoundExistingPointControlSmall()
    : CCompoundControl(kPlainRowLayout, kExistingPointMenu) {
  m_icon.Set(GlyphIcon(kExistingPointGlyph));
  m_icon.ShowIn(m_edit);
}

void CCompoundExistingPointControlSmall::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  // HideMapButton may be called before the window exists, as the design row does in its
  // constructor, so the choice is kept in a flag and applied here.
  ShowDlgItem(kRowMapButton, !m_mapButtonHidden);
}

void CCompoundExistingPointControlSmall::SetPointName(const QString& name) {
  m_strText = name;
  SetText(name);
}

// With asNewPoint false the row goes back to asking for an existing point, and acceptExisting has
// no effect.
void CCompoundExistingPointControlSmall::SetNameValidation(bool asNewPoint, bool acceptExisting) {
  m_asNewPoint.reset();
  if (asNewPoint) m_asNewPoint = acceptExisting ? TakenName::Accept : TakenName::OfferOverwrite;
}

void CCompoundExistingPointControlSmall::HideMapButton() {
  m_mapButtonHidden = true;
  ShowDlgItem(kRowMapButton, false);
}

void CCompoundExistingPointControlSmall::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRowEdit, m_edit);
  // The check for a new point takes precedence over m_acceptEmpty. An empty name is let through
  // only on saving; loading takes the ordinary path, which also clears the edit when m_strText is
  // empty.
  if (m_asNewPoint) {
    DDX_StorePointName(dx, kRowEdit, m_strText, *m_asNewPoint);
  } else if (m_acceptEmpty && dx.IsSaving() && GetPointName().isEmpty()) {
    m_strText.clear();
  } else {
    DDX_ExistingPointName(dx, kRowEdit, m_strText);
  }
}

// A point that has gone since is not offered again.
void CCompoundExistingPointControlSmall::ExchangeState(RowState& state) {
  // A copy is exchanged, so that m_strText keeps its present name when the one in the state finds
  // no point, or when no job is open.
  QString name = m_strText;
  state.Exchange(name);
  const CJobFileDoc* job = GetJobDocumentSettings();
  if (job && job->GetPointDatabase().FindPointByName(name)) m_strText = name;
}

void CCompoundExistingPointControlSmall::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  // The menu has a map command of its own, which must go out of use together with the button.
  if (m_mapButtonHidden) menu.EnableItem(row_command::kPointFromMap, false);
}

CCompoundExistingPointControl::CCompoundExistingPointControl() {
  OnChange(kRowEdit, [this] { ReportNamedPointSoon(); });
}

// Replaces the icon and menu that the base constructors have set; the empty menu id leaves the row
// without a menu.
CCompoundDesignPointControl::CCompoundDesignPointControl() {
  SetIcon(LoadIcon(kDesignPointIcon));
  SetMenu({});
  HideMapButton();
}

// Leaving the edit reports the point here and now, before the base class handles the loss of
// focus.
void CCompoundDesignPointControl::OnEditKillFocus() {
  ReportNamedPoint();
  CCompoundExistingPointControl::OnEditKillFocus();
}

// Proposes the job's next point name; without an open job the name stays empty.
CCompoundStorePointControl::CCompoundStorePointControl() : SwitchedRow(kStorePointMenu, false) {
  if (const CJobFileDoc* job = GetJobDocumentSettings()) m_strText = job->GetNextPointName({});
}

void CCompoundStorePointControl::SetPointName(const QString& name) {
  m_strText = name;
  SetDlgItemText(kRowEdit, name);
}

void CCompoundStorePointControl::DoDataExchange(CDataExchange& dx) {
  SwitchedRow::DoDataExchange(dx);
  DDX_StorePointName(dx, kRowEdit, m_strText, m_takenName);
}

void CCompoundStorePointControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  menu.RemoveItem(row_command::kNewPoint);
}

// Both states use the same action, so only its glyph changes. ShowIn adds it to the edit the first
// time.
void CCompoundStorePointControl::OnSwitched() {
  m_icon.Set(GlyphIcon(m_bChecked ? kStoringGlyph : kNotStoringGlyph));
  m_icon.ShowIn(*GetEdit());
}

// The switch travels beside the text: it is put into the row before the exchange and copied back
// after it, so that the caller gets what the exchange has read.
void DDX_CompoundStorePoint(CDataExchange& dx, ControlId id, CCompoundStorePointControl& row, QString& name,
                            bool& store) {
  if (dx.IsLoading()) row.m_bChecked = store;
  DDX_CompoundTextIfGiven(dx, id, row, name);
  store = row.m_bChecked;
}

CCompoundStorePointNoOptionControl::CCompoundStorePointNoOptionControl(const QString& name)
    : CCompoundControl(kPlainRowLayout, kStorePointMenu) {
  m_strText = name;
  // Only the glyph is set here. The edit that shows it comes with the window, so ShowIn waits for
  // OnInitDialog.
  m_icon.Set(GlyphIcon(kStoringGlyph));
}

void CCompoundStorePointNoOptionControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  m_icon.ShowIn(*GetEdit());
  ShowDlgItem(kRowMapButton, m_bShowMap);
}

void CCompoundStorePointNoOptionControl::SetPointName(const QString& name) {
  m_strText = name;
  SetDlgItemText(kRowEdit, name);
}

// Counts on from the name now in the edit, which may be newer than m_strText. Needs an open job.
void CCompoundStorePointNoOptionControl::ProposeNextFreeName() {
  SetPointName(GetJobDocumentSettings()->GetNextPointName(GetPointName()));
}

void CCompoundStorePointNoOptionControl::DoDataExchange(CDataExchange& dx) {
  // A screen without a name of its own leaves the one that was typed.
  if (dx.IsLoading() && m_strText.isEmpty()) m_strText = GetPointName();

  const auto& options = m_existingPointOptions;
  // Any one of these options sends the name through the exchange that also works on m_action. With
  // none of them m_takenName alone governs a taken name, and m_action stays as it was.
  if (options.keepExisting || options.average || options.closeLevelLoop) {
    DDX_StorePointNameForRoutine(dx, kRowEdit, m_strText, m_action, options);
  } else {
    DDX_StorePointName(dx, kRowEdit, m_strText, m_takenName);
  }
}

CCompoundForesightControl::CCompoundForesightControl(const QString& name) : CCompoundStorePointNoOptionControl(name) {
  // Either option is enough to make DoDataExchange take the branch that handles m_action.
  m_existingPointOptions = {.keepExisting = true, .average = true};
}

// On loading the action enters the row before the text is exchanged. Afterwards it is copied back,
// so on saving the caller receives what the row holds by then, and its own earlier value is not
// used.
void DDX_CompoundTextMode(CDataExchange& dx, ControlId id, CCompoundStorePointNoOptionControl& row, QString& name,
                          ExistingPointAction& action) {
  if (dx.IsLoading()) row.m_action = action;
  DDX_CompoundText(dx, id, row, name);
  action = row.m_action;
}

void DDX_CompoundTextModePreset(CDataExchange& dx, ControlId id, CCompoundStorePointNoOptionControl& row, QString& name,
                                ExistingPointAction& action) {
  // Must precede the call below, whose exchange starts from m_action and may replace it. As
  // DDX_CompoundTextMode copies `action` into the row only on loading, this preset is not
  // overwritten on saving.
  if (dx.IsSaving()) row.m_action = ExistingPointAction::AddDifferenceNotes;
  DDX_CompoundTextMode(dx, id, row, name, action);
}

}  // namespace corvane
