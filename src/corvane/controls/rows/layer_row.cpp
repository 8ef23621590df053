#include "corvane/controls/rows/layer_row.h"

#include "corvane/controls/small_controls.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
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
}

void CCompoundLayerControl::OnInitDialog() {
  m_cboLayer.Refill();
  CCompoundControl::OnInitDialog();
}

void CCompoundLayerControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLayerCombo, m_cboLayer);
  DDX_ComboRecordId(dx, kLayerCombo, m_layerId);
}

void CCompoundLayerControl::SelectLayerByName(const QString& name, const CDbId& fallback) {
  const CLayerDatabase& layers = GetJobDocumentSettings()->GetLayerDatabase();
  const CDbId unnamed = layers.FindLayerById(fallback) ? fallback : layers.GetDefaultLayerId();
  m_cboLayer.SelectLayerName(name.isEmpty() ? layers.GetLayerName(unnamed) : name);
}

void CCompoundLayerControl::PrepareMenu(Menu& menu) {
  // TODO(editors): open CLayerManager and refill; open CLayerEdit, refill, select the new layer and SetModified.
  menu.EnableItem(kManageLayers, false);
  menu.EnableItem(kNewLayer, false);
}

void DDX_CompoundDbId(CDataExchange& dx, ControlId id, CCompoundLayerControl& row, CDbId& layerId) {
  ExchangeRowMember(dx, id, row, row.m_layerId, layerId);
}

}  // namespace corvane
