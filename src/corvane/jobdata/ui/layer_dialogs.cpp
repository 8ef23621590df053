/*
 * Two dialogs work on a job's layers: one edits a single layer, the other lists them and opens the
 * first to add or change one. The editor writes to the job through JobLayers only when OK is
 * pressed, and leaves the layer's id in a public member. The manager reads that id after the
 * editor closes, rebuilds its list and selects the layer again. Deleting goes through the layer
 * database first and the job's records second.
 */
#include "corvane/jobdata/ui/layer_dialogs.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kEditLayout{2609};
constexpr DialogId kManagerLayout{2610};
constexpr ControlId kName{3352};
constexpr ControlId kShown{3767};
constexpr ControlId kList{1244};
constexpr ControlId kEdit{3348};
constexpr ControlId kAdd{3349};
constexpr ControlId kDelete{3350};

constexpr TextId kCannotCreate{3175};
constexpr TextId kShownYes{4012};
constexpr TextId kShownNo{4015};
constexpr TextId kNewLayer{4218};
constexpr TextId kChangeLayer{4219};
constexpr TextId kCannotChange{4221};
constexpr TextId kConfirmDelete{4222};
constexpr TextId kCannotDelete{4224};

}  // namespace

CLayerEdit::CLayerEdit(const JobHandle& job, Window* owner) : CDialogCE(kEditLayout, owner), m_job(job) {
  ShowOkCancelButtons();
}

void CLayerEdit::OnInitDialog() {
  // An existing layer's name and visibility are loaded before the base class sets the dialog up,
  // so that the controls can start from them. If the id finds no layer, the members keep what they
  // held.
  if (!m_isNewLayer) {
    if (const CLayerRecord* layer = m_job.Document().GetLayerDatabase().FindLayerById(m_layerId)) {
      m_name = layer->GetName();
      m_isShown = layer->IsVisible();
    }
  }
  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(m_isNewLayer ? kNewLayer : kChangeLayer));
}

void CLayerEdit::DoDataExchange(CDataExchange& dx) {
  DDX_LayerName(dx, kName, m_name);
  DDX_Check(dx, kShown, m_isShown);
}

void CLayerEdit::OnOK() {
  // A failed exchange leaves the dialog open and the job untouched.
  if (!UpdateData(true)) return;
  if (m_isNewLayer) {
    const CDbId created =
        JobLayers(m_job.Document()).CreateLayer(m_name, m_isShown ? LayerFlag::Visible : LayerFlags());
    if (!created) {
      MessageBoxByIdType(kCannotCreate, MessageStyle::Error);
      // Returning before the base class's OnOK keeps the dialog open with what was typed, ready
      // for another name.
      return GetDlgItem(kName)->SetFocus();
    }
    // The manager selects the new layer's row by this id.
    m_layerId = created;
  } else {
    if (!JobLayers(m_job.Document()).UpdateLayer(m_layerId, m_name, m_isShown)) {
      MessageBoxByIdType(kCannotChange, MessageStyle::Error);
      return GetDlgItem(kName)->SetFocus();
    }
  }
  CDialogCE::OnOK();
}

CLayerManager::CLayerManager(const JobHandle& job, Window* owner) : CDialogCE(kManagerLayout, owner), m_job(job) {
  ShowCloseButton();
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnEdit(); });
  OnClick(kAdd, [this] { OnAdd(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kDelete, [this] { OnDelete(); });
}

CLayerDatabase& CLayerManager::Layers() const {
  return m_job.Document().GetLayerDatabase();
}

void CLayerManager::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Refresh();
}

void CLayerManager::Refresh(CDbId select) {
  auto& list = Item<CEasyListCtrl>(kList);
  list.DeleteAllItems();
  // The ids are rebuilt along with the rows and in the same order, so that a row number of the
  // list is also the index of its layer's id.
  m_rows.clear();
  for (const CLayerRecord* layer : Layers().GetLayers()) {
    const int row = list.AddRow({layer->GetName(), LoadResourceString(layer->IsVisible() ? kShownYes : kShownNo)});
    m_rows.push_back(layer->GetRecordId());
    if (layer->GetRecordId() == select) list.SelectItem(row);
  }
  // Emptying the list drops the selection, so the buttons have to follow even when no row was
  // selected again.
  UpdateButtons();
}

void CLayerManager::UpdateButtons() {
  const CLayerRecord* layer = SelectedLayer();
  EnableDlgItem(kEdit, layer != nullptr);
  EnableDlgItem(kDelete, layer && Layers().CanRemoveLayer(layer->GetRecordId()));
}

CLayerRecord* CLayerManager::SelectedLayer() const {
  const int row = Item<CEasyListCtrl>(kList).GetSelectedItem();
  // The layer is looked up by its id on each call and no record pointer is kept between calls. The
  // result is null when no row is selected or when the database no longer has the layer, so
  // callers test it.
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? Layers().FindLayerById(m_rows[row]) : nullptr;
}

void CLayerManager::OnAdd() {
  CLayerEdit edit(m_job, this);
  if (edit.DoModal() == DialogResult::Ok) Refresh(edit.m_layerId);
}

void CLayerManager::OnEdit() {
  const CLayerRecord* layer = SelectedLayer();
  if (!layer) return;
  CLayerEdit edit(m_job, this);
  edit.m_isNewLayer = false;
  edit.m_layerId = layer->GetRecordId();
  if (edit.DoModal() == DialogResult::Ok) Refresh(edit.m_layerId);
}

void CLayerManager::OnDelete() {
  const CLayerRecord* layer = SelectedLayer();
  if (!layer) return;
  const CDbId id = layer->GetRecordId();
  // Removal is checked again here and not left to the button's state alone; if it is refused, the
  // buttons are brought up to date.
  if (!Layers().CanRemoveLayer(id)) return UpdateButtons();
  const QString question = FormatResourceStringValue(kConfirmDelete, layer->GetName());
  if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
  // The database hands over the record, which stays alive until this method returns and so can
  // still be passed to the purge. When nothing was removed, the purge is not tried.
  const std::unique_ptr<CLayerRecord> removed = Layers().RemoveLayer(id);
  if (!removed || !JobLayers(m_job.Document()).PurgeLayerRecord(removed.get()))
    MessageBoxByIdType(kCannotDelete, MessageStyle::Error);
  // The list is rebuilt after a failure as well, so that it shows what the database now holds.
  Refresh();
}

}  // namespace corvane
