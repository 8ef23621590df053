#pragma once

#include <QByteArray>
#include <QString>

#include "cscore/base/azi_parameters.h"
#include "cscore/ui/name_edits.h"
#include "framework/ui/dialog_shared.h"

namespace cscore {

class CVARNUDoc;
class CVARNURecord;
class tZoneGroupRecord;

/// Edits the names of a coordinate-system group. The group's default units and coordinate orientation stand in
/// hidden controls and pass through unchanged; a new group (one without a name) takes the settings' units at once,
/// even when the dialog is cancelled. The document and the entry are borrowed.
class CEditZoneGroup : public framework::CDialogCEShared {
 public:
  CEditZoneGroup(CVARNUDoc& document, CVARNURecord& entry, bool readOnly, Window* parent = nullptr);

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillUnitLists();
  void TakeDefaultUnits();
  [[nodiscard]] bool NamesAreValid();
  [[nodiscard]] bool UnitsAreValid();

  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  QByteArray m_ExportName;
  tAziParameters m_Defaults;
  bool m_SouthAzimuth = false;
  bool m_ApplyDefaults = false;
  int m_HorizontalUnit = -1;
  int m_VerticalUnit = -1;
  CVARNUDoc& m_Document;
  CVARNURecord& m_Entry;
  tZoneGroupRecord* m_Group;
  bool m_ReadOnly;
  bool m_NewRecord = false;
};

}  // namespace cscore
