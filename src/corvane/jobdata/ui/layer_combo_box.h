#pragma once

#include <QStringList>

#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"
#include "jobfile/db_id.h"

namespace corvane {

/// The layers of the open job by name, with their record numbers as item data, followed by layers that are still to be
/// created.
class CLayerComboBox : public CCustomComboBox {
 public:
  /// Lists the layers as they are now. The selection stays with its layer, or goes to the first entry.
  void Refill();
  /// A name that no layer has is listed as one still to be created.
  void SelectLayerName(const QString& name);

  bool m_listControlLayer = false;
  bool m_listReferenceLayer = false;

 private:
  QStringList m_pendingNames;
};

}  // namespace corvane
