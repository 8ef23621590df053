/*
 * Rebuilds the list from the open job's layer database and appends the remembered names that no
 * layer has yet. Selecting a name remembers it and refills first, so that the name is there to be
 * found.
 */
#include "corvane/jobdata/ui/layer_combo_box.h"

#include <algorithm>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"

namespace corvane {

void CLayerComboBox::Refill() {
  // Both are read before ResetContent empties the box. An entry still to be created carries no
  // record number, so it is found again by its text.
  const Param selectedLayer = GetItemData(GetCurSel());
  const QString selectedName = GetWindowText();
  ResetContent();
  const CJobFileDoc* job = GetJobDocumentSettings();
  if (!job) return;

  const CLayerDatabase& layers = job->GetLayerDatabase();
  for (const CLayerRecord* layer : layers.GetLayers()) {
    const CDbId id = layer->GetRecordId();
    if (id == layers.GetControlLayerId() && !m_listControlLayer) continue;
    if (id == layers.GetReferenceLayerId() && !m_listReferenceLayer) continue;
    AddStringWithData(layer->GetName(), id.GetNumber());
  }
  for (const QString& name : std::as_const(m_pendingNames)) {
    if (!layers.FindLayerByName(name)) AddStringWithData(name, {});
  }
  // A search that finds nothing gives a negative index, which the maximum turns into the first
  // entry.
  SetCurSel(std::max(0, selectedLayer ? FindItemData(selectedLayer) : FindStringExact(-1, selectedName)));
}

void CLayerComboBox::SelectLayerName(const QString& name) {
  if (!m_pendingNames.contains(name, Qt::CaseInsensitive)) m_pendingNames += name;
  Refill();
  if (const int index = FindStringExact(-1, name); index >= 0) SetCurSel(index);
}

}  // namespace corvane
