/*
 * Edits one loaded base map on tabbed pages for style and units, layers, preview and orientation.
 * The pages share a context of set, record and id, and work on their own values until these are
 * applied to the loaded base map and its record in memory. The general and layers pages apply when
 * they are left and again on OK; the orientation page applies on OK alone. The preview has the set
 * draw on its thread and takes the picture when a message with the pass's serial arrives.
 */
#include "corvane/map/basemaps/ui/basemap_edit_dialog.h"

#include <QPainter>

#include "corvane/core/job_context.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "geometry/elements/element.h"
#include "platform/system/messages.h"

namespace corvane {
namespace {

using jobfile::DistanceUnit;

constexpr DialogId kLayout{20612};
constexpr DialogId kGeneralLayout{20616};
constexpr DialogId kLayersLayout{21081};
constexpr DialogId kPreviewLayout{20620};
constexpr DialogId kOrientLayout{20617};
constexpr ControlId kFileName{1152};
constexpr ControlId kTabs{489};

constexpr TextId kLayersTitle{2875};
constexpr TextId kGeneralTitle{5398};
constexpr TextId kPreviewTitle{5577};
constexpr TextId kOrientTitle{5422};

// The general page
constexpr ControlId kUnits{552};
constexpr ControlId kLineColor{1008};
constexpr ControlId kFillColor{1006};
constexpr ControlId kFilled{2847};
constexpr ControlId kPointSymbol{2855};
constexpr ControlId kFillLabel{3758};
constexpr ControlId kLineLabel{3759};
constexpr TextId kClearsThePlacement{6368};
constexpr TextId kUnitsOfDrawingsOnly{6369};

// The layers page
constexpr ControlId kLayerList{3757};
constexpr ControlId kAllHidden{3760};
constexpr ControlId kAllVisible{3761};
constexpr ControlId kAllSelectable{3762};
constexpr TextId kLayerHeading{1979};
constexpr TextId kStateHeading{6639};
constexpr TextId kPointsHeading{1116};
constexpr TextId kLinesHeading{1790};
constexpr TextId kVisibleAndSelectable{6640};
constexpr TextId kVisibleOnly{6641};
constexpr TextId kHidden{6642};
// Must match the place of the state heading in the list that OnInitDialog adds.
constexpr int kStateColumn = 1;

// The preview
constexpr ControlId kPreview{578};
constexpr MessageId kMsgPreviewDrawn{1125};
constexpr std::chrono::milliseconds kLongestPreview{15000};
constexpr int kPreviewTimer = 1;
constexpr double kPreviewMargin = 0.05;

// The orientation page
constexpr ControlId kOrientationOff{3692};
constexpr ControlId kOrientationOn{3693};
constexpr TextId kNoPlacementYet{6370};

// Besides the units, this decides whether the dialog has an orientation page.
bool TakesUnits(BasemapFileKind kind) {
  return kind == BasemapFileKind::Shp || kind == BasemapFileKind::Dxf;
}

BasemapFileKind KindOf(const BasemapPageContext& context) {
  const CBasemap* basemap = context.Basemap();
  return basemap ? GetBasemapFileKind(basemap->GetFilePath()) : BasemapFileKind::Other;
}

/// From u to v: first back to file units, then on to the new ones.
void Rescale(CBasemap& basemap, DistanceUnit from, DistanceUnit to) {
  // ApplyScale works on coordinates that are already scaled, so the old factor has to be undone
  // first. With a foot of 0.3048 m, a coordinate of 3.048 goes back to 10 file units and becomes
  // 10 when the new unit is the metre. A wrong `from` would leave the drawing at the wrong size.
  basemap.SetScale(1 / MetresPerUnit(from));
  basemap.ApplyScale();
  basemap.SetScale(MetresPerUnit(to));
  basemap.ApplyScale();
}

// An all-zero matrix, not the identity, stands for "no placement" here.
geometry::CAffine Unplaced() {
  geometry::CAffine none;
  none.SetToZero();
  return none;
}

}  // namespace

// Looks the base map up by id on each call instead of keeping a pointer, which is why the pages
// test the result for null before they use it.
CBasemap* BasemapPageContext::Basemap() const {
  return set ? set->Find(id) : nullptr;
}

// The general page

CBaseMapGeneralTab::CBaseMapGeneralTab(CBaseMapEditDlg& dialog) : CEasyTabPage(kGeneralLayout), m_dialog(dialog) {
  OnClick(kFilled, [this] { OnFillClicked(); });
  OnSelect(kUnits, [this] { OnUnitsChanged(); });
}

// Units and the fill flag are exchanged as values, so they are current only after UpdateData; the
// colour buttons and the symbol list are bound as controls and are read directly.
void CBaseMapGeneralTab::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLineColor, m_lineColor);
  DDX_Control(dx, kFillColor, m_fillColor);
  DDX_Control(dx, kPointSymbol, m_pointSymbol);
  DDX_Choice(dx, kUnits, m_units);
  DDX_Check(dx, kFilled, m_filled);
}

void CBaseMapGeneralTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // The icons are added in the order of the available symbols, so the selected index can serve as
  // the style's symbol number.
  for (const QImage& symbol : geometry::CCADElement::GetAvailablePointSymbols()) m_pointSymbol.AddIcon(symbol);
  const BasemapFileKind kind = KindOf(m_context);
  if (kind == BasemapFileKind::Dxf) {
    for (const ControlId hidden : {kFillColor, kLineColor, kFilled, kPointSymbol, kFillLabel, kLineLabel}) {
      ShowDlgItem(hidden, false);
    }
  }
  if (kind == BasemapFileKind::Osm) ShowDlgItem(kUnits, false);
  m_units = DistanceUnit::Metres;
  // The record's own units win; a record without any is shown in the job's distance unit. Other
  // kinds of file stay at metres.
  if (TakesUnits(kind)) {
    m_units = m_context.record && m_context.record->HasUnits() ? m_context.record->GetUnits() : GetJobUnits().distance;
  }
  // What OnUnitsChanged returns to when a change is declined or the file takes no units.
  m_previousUnits = m_units;
  LoadControls();
}

void CBaseMapGeneralTab::LoadFromBasemap(std::int32_t id) {
  m_context.id = id;
  m_filled = false;
  if (const CBasemap* basemap = m_context.Basemap()) {
    const BasemapDisplaySettings& style = basemap->GetDisplaySettings();
    for (auto& [button, color] : {std::pair{&m_fillColor, style.fillColor}, {&m_lineColor, style.lineColor}}) {
      button->SetSelection(CColorButton::kOwnColor);
      button->SetColor(CColorButton::kOwnColor, color);
    }
    // A solid fill is one with hatch index -1. A style that is filled with hatch index 3 therefore
    // shows an empty box.
    m_filled = style.filled && style.hatchIndex == -1;
    // A symbol number outside the list falls back to the first icon: with 6 icons, 0 to 5 are
    // kept, while -1 and 6 select 0.
    const bool known = style.pointSymbol >= 0 && style.pointSymbol < m_pointSymbol.GetIconCount();
    m_pointSymbol.SetSelection(known ? style.pointSymbol : 0);
  }
  LoadControls();
  EnableDlgItem(kFillColor, m_filled);
}

void CBaseMapGeneralTab::OnFillClicked() {
  // Asks the button itself, because m_filled still has the old value until the next UpdateData.
  EnableDlgItem(kFillColor, IsDlgButtonChecked(kFilled));
}

// One routine both detects and applies changes, so the two cannot differ in how they read the
// controls. With `apply` false it changes neither base map nor record and returns whether
// something differs; with true it returns whether the values could be applied.
bool CBaseMapGeneralTab::ApplyOrCompare(bool apply) {
  CBasemap* basemap = m_context.Basemap();
  if (!basemap || !UpdateData()) return false;
  // Starts from a copy of the current style, so settings that this page does not show are carried
  // over.
  BasemapDisplaySettings style = basemap->GetDisplaySettings();
  style.hatchIndex = -1;
  style.pointSymbol = m_pointSymbol.GetSelection();
  style.lineColor = m_lineColor.GetColor(m_lineColor.GetSelection());
  style.fillColor = m_fillColor.GetColor(m_fillColor.GetSelection());
  style.filled = m_filled;
  CBasemapRecord* record = m_context.record;
  const bool unitsDiffer = record && record->HasUnits() && record->GetUnits() != m_units;
  if (!apply) return !(style == basemap->GetDisplaySettings()) || unitsDiffer;

  if (record && record->GetUnits() != m_units) {
    // Without units in the record, the coordinates are taken to be in metres, so the step back is
    // by that factor.
    Rescale(*basemap, record->HasUnits() ? record->GetUnits() : DistanceUnit::Metres, m_units);
    record->SetUnits(m_units);
    // A placement belongs to the coordinates in their old scale, so the record's matrix and the
    // loaded base map's transformation are cleared together.
    record->ClearOrientation();
    basemap->SetTransformation(Unplaced());
  }
  basemap->SetDisplaySettings(style);
  basemap->ApplyDisplaySettings();
  return true;
}

bool CBaseMapGeneralTab::Apply() {
  return m_context.set && m_context.id != 0 && ApplyChanges();
}

void CBaseMapGeneralTab::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // On entering and on leaving, the units now held become the ones to fall back to.
  m_previousUnits = m_units;
  // Onto the loaded base map only; the list writes its record into the job.
  if (!active && m_context.set && m_context.id != 0 && HasChanges()) (void)ApplyChanges();
}

void CBaseMapGeneralTab::OnUnitsChanged() {
  // UpdateData brings the newly chosen units into m_units; until then it equals the earlier
  // choice.
  if (!m_dialog.IsGeneralPageActive() || !UpdateData()) return;
  const std::scoped_lock lock(m_unitsChange);
  const BasemapFileKind kind = KindOf(m_context);
  if (!TakesUnits(kind)) {
    framework::MessageBoxById(kUnitsOfDrawingsOnly);
    m_units = m_previousUnits;
    LoadControls();
    return;
  }
  const bool placed = m_context.record && m_context.record->HasOrientationMatrix();
  // This only asks. After OK the placement is still there, and ApplyOrCompare clears it when the
  // new units are applied. Choosing the same units again brings no question.
  if (placed && m_units != m_previousUnits) {
    constexpr auto kCancelIsDefault =
        framework::MessageStyle::OkCancel | framework::MessageStyle::Warning | framework::MessageStyle::SecondIsDefault;
    if (framework::MessageBoxByIdType(kClearsThePlacement, kCancelIsDefault) != DialogResult::Ok) {
      m_units = m_previousUnits;
      LoadControls();
    }
  }
}

// The layers page

CBaseMapLayersTab::CBaseMapLayersTab() : CEasyTabPage(kLayersLayout) {
  OnNotify(kLayerList, Notification::ItemClick, [this](const Command& click) { OnListClick(click.row, click.column); });
  OnClick(kAllHidden, [this] { SetAllRows(false, false); });
  // Also takes away selectability, since this is the middle one of the three states.
  OnClick(kAllVisible, [this] { SetAllRows(true, false); });
  OnClick(kAllSelectable, [this] { SetAllRows(true, true); });
}

void CBaseMapLayersTab::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLayerList, m_list);
}

namespace {

/// A column heading begins with a capital, as the lines' text also serves a count ("3 lines") in lower case.
QString AsHeading(QString text) {
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

}  // namespace

void CBaseMapLayersTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // The order of the headings must match the column numbers in CellText.
  for (const auto& [heading, align] : {std::pair{kLayerHeading, ColumnAlign::Left},
                                       {kStateHeading, ColumnAlign::Left},
                                       {kPointsHeading, ColumnAlign::Right},
                                       {kLinesHeading, ColumnAlign::Right}}) {
    m_list.AddColumn(AsHeading(framework::LoadResourceString(heading)), align);
  }
  // The rows are a working copy of the layers' states; clicks change the copy, and the layers
  // follow in ApplyOrCompare. Files other than Dxf and Osm leave the list empty.
  m_items.clear();
  const BasemapFileKind kind = KindOf(m_context);
  if (CBasemap* basemap = m_context.Basemap();
      basemap && (kind == BasemapFileKind::Dxf || kind == BasemapFileKind::Osm)) {
    for (const auto& [name, layer] : basemap->Layers()) {
      // The line count goes in before the point count, though the columns show points first.
      m_items.push_back({layer.IsVisible(), layer.IsSelectable(), layer.GetLineCount(), layer.GetPointCount(), name});
    }
  }
  // The cells take their text from m_items through CellText, so after a change of state the rows
  // need only a redraw.
  m_list.SetTextSource([this](int row, int column) { return CellText(row, column); });
  m_list.SetItemCount(static_cast<int>(m_items.size()));
  m_list.AutoSizeColumns();
}

QString CBaseMapLayersTab::CellText(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(m_items.size())) return {};
  const CBasemapLayerListItem& item = m_items[row];
  switch (column) {
    case 0:
      return item.name;
    case kStateColumn:
      // Selectable is tested first because such a row is visible too, and would otherwise read as
      // visible only.
      return framework::LoadResourceString(item.selectable ? kVisibleAndSelectable
                                           : item.visible  ? kVisibleOnly
                                                           : kHidden);
    case 2:
      return QString::number(item.pointCount);
    default:
      return QString::number(item.lineCount);
  }
}

// Keeps the rule that a selectable layer is visible: a call with visible false and selectable true
// yields both true. The row must exist, as at() throws otherwise.
void CBaseMapLayersTab::SetRowState(bool visible, bool selectable, int row) {
  CBasemapLayerListItem& item = m_items.at(row);
  item.selectable = selectable;
  item.visible = visible || selectable;
}

void CBaseMapLayersTab::SetAllRows(bool visible, bool selectable) {
  for (int row = 0; row < static_cast<int>(m_items.size()); ++row) SetRowState(visible, selectable, row);
  m_list.RedrawItems();
  // The state texts differ in length, so the columns are fitted again after a change.
  m_list.AutoSizeColumns();
}

void CBaseMapLayersTab::OnListClick(int row, int column) {
  // The click counts only in the state column and with exactly one row selected, so a click that
  // extends a selection changes no layer.
  if (column != kStateColumn || m_list.GetSelectedItems().size() != 1 || row < 0 ||
      row >= static_cast<int>(m_items.size())) {
    return;
  }
  // Hidden, then shown, then also picked, then hidden again.
  const CBasemapLayerListItem& item = m_items[row];
  if (item.selectable) {
    SetRowState(false, false, row);
  } else if (item.visible) {
    SetRowState(true, true, row);
  } else {
    SetRowState(true, false, row);
  }
  m_list.RedrawItems();
  m_list.AutoSizeColumns();
}

// With `apply` false it stops at the first layer that differs. With true it goes through all rows
// and returns true even if none differed. Rows are matched to layers by name, and a name that is
// not found is skipped.
bool CBaseMapLayersTab::ApplyOrCompare(bool apply) {
  CBasemap* basemap = m_context.Basemap();
  if (!basemap) return false;
  bool changed = false;
  for (const CBasemapLayerListItem& item : m_items) {
    CBasemapLayer* layer = basemap->FindLayer(item.name);
    if (!layer) continue;
    const bool differs = layer->IsVisible() != item.visible || layer->IsSelectable() != item.selectable;
    if (!apply && differs) return true;
    changed = changed || differs;
    if (apply) {
      layer->SetSelectable(item.selectable);
      layer->SetVisible(item.visible);
    }
  }
  if (!apply) return false;
  // Done once after the loop, when all layers have their new state, and left out when none
  // changed.
  if (changed) basemap->RebuildIndex();
  return true;
}

bool CBaseMapLayersTab::Apply() {
  return m_context.set && m_context.id != 0 && ApplyChanges();
}

void CBaseMapLayersTab::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  // Onto the loaded base map only; the list writes its record into the job.
  if (!active && m_context.set && m_context.id != 0 && HasChanges()) (void)ApplyChanges();
}

// The preview

CBaseMapPreviewCtrl::CBaseMapPreviewCtrl() : Window(this) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  OnMessage(kMsgPreviewDrawn, [this](platform::Param serial, platform::Param) {
    // A pass may have posted its message just before it was stopped. If pass 8 has replaced pass
    // 7, the late message of 7 does not match m_serial and is dropped. A serial of 0 means that no
    // picture is awaited.
    if (m_set && serial.As<int>() == m_serial) {
      m_picture = m_set->GetPicture().image;
      m_serial = 0;
      KillTimer(kPreviewTimer);
      update();
    }
    return 0;
  });
}

CBaseMapPreviewCtrl::~CBaseMapPreviewCtrl() {
  StopDrawing();
}

void CBaseMapPreviewCtrl::SetBasemap(CBasemapSet* set, std::int32_t id) {
  // Must come before m_set changes, because the pass has to be cancelled in the set that runs it.
  StopDrawing();
  m_set = set;
  m_id = id;
}

void CBaseMapPreviewCtrl::StopDrawing() {
  // Cancels by serial, so a pass that a map has started in the same set since then goes on
  // undisturbed.
  if (m_set && m_serial != 0) m_set->CancelPass(m_serial);
  m_serial = 0;
}

void CBaseMapPreviewCtrl::Refresh() {
  StopDrawing();
  m_picture = {};
  update();
  const CBasemap* basemap = m_set ? m_set->Find(m_id) : nullptr;
  geometry::CRect2D extents;
  // Without a base map, extents or room to draw, the control stays white, as the old picture is
  // already gone.
  if (!basemap || !basemap->GetExtents(extents) || size().isEmpty()) return;
  // A margin keeps what lies on the edge of the drawing in sight.
  extents.InflateRect(std::max(extents.GetWidth(), 1.0) * kPreviewMargin,
                      std::max(extents.GetHeight(), 1.0) * kPreviewMargin);
  // The callback runs on the drawing thread, so it captures the handle rather than the control and
  // does no more than post. The message is handled on this thread after Refresh has returned, by
  // which time m_serial holds the new serial.
  const WindowHandle handle = GetHandle();
  m_serial = m_set->Draw(
      size(), extents,
      [handle](int serial) { platform::PostMessage(handle, kMsgPreviewDrawn, platform::Param(serial)); }, m_id);
  // A drawing that takes too long is stopped, and the control shows what was drawn.
  if (IsWindow()) {
    SetTimer(kPreviewTimer, kLongestPreview, [this] {
      KillTimer(kPreviewTimer);
      // The finished picture has already been taken.
      if (m_serial == 0) return;
      // CancelPass waits for the pass to end, so the picture fetched next is no longer being
      // drawn.
      StopDrawing();
      if (m_set) m_picture = m_set->GetPicture().image;
      update();
    });
  }
}

void CBaseMapPreviewCtrl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  // Painted without scaling, as the pass was given the control's size; a resize therefore asks for
  // a new picture.
  if (!m_picture.isNull()) painter.drawImage(0, 0, m_picture);
}

void CBaseMapPreviewCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // While hidden, nothing is drawn; OnActivate refreshes the preview when its page is shown.
  if (isVisible()) Refresh();
}

CBaseMapPreviewTab::CBaseMapPreviewTab() : CEasyTabPage(kPreviewLayout) {}

void CBaseMapPreviewTab::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPreview, m_preview);
}

void CBaseMapPreviewTab::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (active) m_preview.Refresh();
}

// The orientation page

CBaseMapOrientTab::CBaseMapOrientTab() : CEasyTabPage(kOrientLayout) {
  OnClick(kOrientationOff, [this] { OnOrientationOff(); });
  OnClick(kOrientationOn, [this] { OnOrientationOn(); });
}

void CBaseMapOrientTab::DoDataExchange(CDataExchange& dx) {
  // The choice counts from the first button of the pair: 0 is off, 1 is on.
  DDX_Choice(dx, kOrientationOff, m_value);
}

void CBaseMapOrientTab::OnInitDialog() {
  // Set before the base class runs, because no LoadControls follows here to show a later value.
  m_value = m_context.record && m_context.record->IsOrientationOn() ? 1 : 0;
  CEasyTabPage::OnInitDialog();
}

void CBaseMapOrientTab::OnOrientationOff() {
  if (m_value == 1 && m_context.record) m_value = 0;
  // Sets the buttons to match m_value, whatever the tap has done to them.
  LoadControls();
}

void CBaseMapOrientTab::OnOrientationOn() {
  // A tap on the button already chosen changes nothing.
  if (m_value == 1) return;
  // Orientation can be turned on only when the record has a matrix; otherwise the user is told and
  // the choice goes back to off.
  if (m_context.record && m_context.record->HasOrientationMatrix()) {
    m_value = 1;
  } else {
    framework::MessageBoxById(kNoPlacementYet);
    m_value = 0;
  }
  LoadControls();
}

// Acts only when the choice differs from the record's state, so OK without a change leaves the
// transformation alone. Turning it off keeps the matrix in the record, ready for turning it on
// again.
void CBaseMapOrientTab::Apply() {
  CBasemap* basemap = m_context.Basemap();
  CBasemapRecord* record = m_context.record;
  if (!basemap || !record) return;
  if (m_value == 0 && record->IsOrientationOn()) {
    record->SetOrientationOn(false);
    basemap->SetTransformation(Unplaced());
  } else if (m_value == 1 && !record->IsOrientationOn() && record->HasOrientationMatrix()) {
    record->SetOrientationOn(true);
    basemap->SetTransformation(record->GetPlacement());
  }
}

// The dialog

CBaseMapEditDlg::CBaseMapEditDlg(CBasemapSet& set, CBasemapRecord* record, std::int32_t id, bool adding, Window* owner)
    : CDialogCE(kLayout, owner), m_context{&set, record, id}, m_adding(adding), m_general(*this) {
  ShowOkCancelButtons();
}

void CBaseMapEditDlg::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

bool CBaseMapEditDlg::IsGeneralPageActive() const {
  return m_hasGeneral && m_tabs.GetActivePage() == &m_general;
}

void CBaseMapEditDlg::OnInitDialog() {
  // The pages read the context in their own OnInitDialog, so it has to be in place before they are
  // created.
  m_general.SetContext(m_context);
  m_layers.SetContext(m_context);
  m_orient.SetContext(m_context);
  CDialogCE::OnInitDialog();
  const CBasemap* basemap = m_context.Basemap();
  m_path = basemap ? basemap->GetFilePath() : QString();
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);

  const BasemapFileKind kind = GetBasemapFileKind(m_path);
  // A Dxf file has the layers and orientation pages, Osm the layers page and Shp the orientation
  // page. The general page goes to base maps that are not raster, and the preview is added for
  // all, so a plain raster has the preview alone.
  m_hasLayers = kind == BasemapFileKind::Dxf || kind == BasemapFileKind::Osm;
  m_hasGeneral = basemap && !basemap->IsRaster();
  m_hasOrient = TakesUnits(kind);
  if (m_hasLayers) m_tabs.AddPage(framework::LoadResourceString(kLayersTitle), m_layers);
  if (m_hasGeneral) {
    m_tabs.AddPage(framework::LoadResourceString(kGeneralTitle), m_general);
    // Follows AddPage because the symbol selection is checked against the icons that the page's
    // OnInitDialog adds.
    m_general.LoadFromBasemap(m_context.id);
  }
  m_tabs.AddPage(framework::LoadResourceString(kPreviewTitle), m_preview);
  m_preview.SetBasemap(m_context.set, m_context.id);
  if (m_hasOrient) m_tabs.AddPage(framework::LoadResourceString(kOrientTitle), m_orient);

  // Applied once on opening, so a record that has no units yet can take the job's, with the
  // drawing scaled to them before the preview shows it.
  if (m_hasGeneral) (void)m_general.Apply();
  SetDlgItemText(kFileName, framework::GetFileNameFromPath(m_path));
  // Where the preview is the only page, this starts its first drawing.
  if (CEasyTabPage* active = m_tabs.GetActivePage()) active->OnActivate(true);
}

void CBaseMapEditDlg::OnOK() {
  if (m_context.id == 0 || GetDlgItemText(kFileName).isEmpty() || !UpdateData()) return;
  // Onto the loaded base map only; the list writes its record into the job.
  if (m_hasGeneral) (void)m_general.Apply();
  // The dialog stays open when the base map is no longer in the set.
  if (!m_context.Basemap()) return;
  if (m_hasLayers) (void)m_layers.Apply();
  // Comes after the general page, because a change of units there clears the matrix; Apply then
  // finds none and does not turn the orientation on.
  if (m_hasOrient) m_orient.Apply();
  CDialogCE::OnOK();
}

void CBaseMapEditDlg::OnCancel() {
  // Only a base map that is just being added is unloaded; one opened for editing stays in the set.
  if (m_adding && m_context.id != 0) (void)m_context.set->Unload(m_context.id);
  CDialogCE::OnCancel();
}

}  // namespace corvane
