#pragma once

#include "cscore/records/database.h"
#include "csmanager/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace csmanager {

/// Shows which records an operation is about to touch: those chosen, and each record that depends on them with the
/// record it depends on. OK goes on. A caption or warning of none keeps the dialog's own ("Confirm Edit" and the
/// re-calibration warning). The pairs are borrowed.
class CDependantRecords : public framework::CDialogCEShared {
 public:
  CDependantRecords(const tDependents& pairs, TextId caption, TextId warning, int helpId, Window* parent = nullptr);

  /// How a record is named in the lists: a transformation with its method, a coordinate system with its group.
  static QString RecordDisplayName(const tGeolibDatabaseRecord& record);
  /// The line of a record: its kind, its name and, for a dependant, what it depends on.
  static QString RecordLine(const tDependent& pair);

 protected:
  void OnInitDialog() override;

 private:
  const tDependents& m_Pairs;
  TextId m_Caption;
  TextId m_Warning;
};

}  // namespace csmanager
