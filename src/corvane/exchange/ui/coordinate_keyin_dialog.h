#pragma once

#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/point_rows.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Keys in one new point by its coordinates, for a computation that stores it: the position, the name and a
/// description. The caller reads the members after OK.
class CCoordinate : public CDialogCE {
 public:
  explicit CCoordinate(const QString& proposedName, Window* owner = nullptr);

  /// The grid origin, without an elevation, until a location is keyed in.
  CLocation m_location;
  QString m_locationText;
  bool m_locationMode = true;
  QString m_pointName;
  QString m_description;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CCompoundLocationControl m_locationRow;
  CCompoundStorePointNoOptionControl m_nameRow;
};

}  // namespace corvane
