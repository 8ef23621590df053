/*
 * Offers the layers of the open job in a combo box, with commands to add a layer or manage the
 * list. Both commands run a modal dialog on the open job and then refill the combo, which holds
 * its own copy of the list. Data exchange carries the id of the chosen layer between the combo and
 * m_layerId.
 */
#include "corvane/controls/rows/layer_row.h"

#include "corvane/controls/small_controls.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/ui/layer_dialogs.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2125};
constexpr MenuId kLayerMenu{1851};
constexpr ControlId kNewLayer{32926};
constexpr ControlId kManageLayers{32927};

}  // namespace

CCompoundLayerControl::CCompoundLayerControl() : CCompoundControl(kLayout, kLayerMenu) {
  OnSelect(kLayerCombo, [this] { PostToScreen(kMsgRowEdited); });
  OnClick(kManageLayers, [this] { ManageLayers(); });
  OnClick(kNewLayer, [this] { AddLayer(); });
}

void CCompoundLayerControl::ManageLayers() {
  CLayerManager manager(JobHandle::OpenJob(), this);
  std::ignore = manager.DoModal();  // the screen keeps or drops its own work either way
  m_cboLayer.Refill();
}

// Cancelling leaves the list and the choice as they were. After OK the refill comes before the
// selection, so that the new name is looked up in a list that already has it.
void CCompoundLayerControl::AddLayer() {
  CLayerEdit edit(JobHandle::OpenJob(), this);
  if (edit.DoModal() != DialogResult::Ok) return;
  m_cboLayer.Refill();
  m_cboLayer.SelectLayerName(edit.m_name);
  SetModified();
}

void CCompoundLayerControl::OnInitDialog() {
  m_cboLayer.Refill();
  CCompoundControl::OnInitDialog();
}

void CCompoundLayerControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLayerCombo, m_cboLayer);
  DDX_ComboRecordId(dx, kLayerCombo, m_layerId);
}

// The fallback counts only while the database still has a layer with that id. An empty name with
// an unknown id therefore selects the default layer, while a name such as "Kerb" is selected as it
// stands, whatever the fallback.
void CCompoundLayerControl::SelectLayerByName(const QString& name, const CDbId& fallback) {
  const CLayerDatabase& layers = GetJobDocumentSettings()->GetLayerDatabase();
  const CDbId unnamed = layers.FindLayerById(fallback) ? fallback : layers.GetDefaultLayerId();
  m_cboLayer.SelectLayerName(name.isEmpty() ? layers.GetLayerName(unnamed) : name);
}

void CCompoundLayerControl::PrepareMenu(Menu& menu) {
  menu.EnableItem(kManageLayers, true);
  menu.EnableItem(kNewLayer, true);
}

void DDX_CompoundDbId(CDataExchange& dx, ControlId id, CCompoundLayerControl& row, CDbId& layerId) {
  ExchangeRowMember(dx, id, row, row.m_layerId, layerId);
}

}  // namespace corvane
