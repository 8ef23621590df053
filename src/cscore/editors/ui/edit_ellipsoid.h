#pragma once

#include <QByteArray>
#include <QString>

#include "cscore/base/unset.h"
#include "cscore/editors/ellipsoid_shape.h"
#include "cscore/ui/name_edits.h"
#include "framework/ui/dialog_shared.h"

namespace cscore {

class CVARNURecord;
class CVARNURecordArray;

/// Shows and edits one ellipsoid: its names and its two axes, with the flattening and the eccentricity as other
/// ways of entering the semi-minor axis. Nothing reaches the record before OK. The ellipsoid list, for the test of
/// unique names, and the entry are borrowed.
class CEditEllipsoid : public framework::CDialogCEShared {
 public:
  CEditEllipsoid(const CVARNURecordArray& ellipsoids, CVARNURecord& entry, bool readOnly, Window* parent = nullptr);

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void OnDerivedFieldLeft(ControlId field);
  void OnAxisLeft(ControlId axis);
  bool HasFocus(ControlId field) const;
  /// Applies the flattening or eccentricity being typed, if one is; whether one was.
  bool ApplyPendingEntry();
  void ApplyFlatteningEntry();
  void ApplyEccentricityEntry();
  void RefuseEntry(ControlId field, TextId message);
  void Refresh();
  static QString FormatNumber(double value);
  void ExchangeAxis(framework::CDataExchange& dx, ControlId id, double& axis, QString& shown);
  [[nodiscard]] bool NamesAreValid();
  [[nodiscard]] bool AxesAreValid();

  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  QByteArray m_ExportName;
  double m_SemiMajorAxis = kUnset;
  double m_SemiMinorAxis = kUnset;
  QString m_ShownSemiMajorAxis;
  QString m_ShownSemiMinorAxis;
  tEllipsoidShape m_Shape;
  ControlId m_Pending{0};
  const CVARNURecordArray& m_Ellipsoids;
  CVARNURecord& m_Entry;
  bool m_ReadOnly;
};

}  // namespace cscore
