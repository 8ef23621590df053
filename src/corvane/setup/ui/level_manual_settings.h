#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "jobfile/records/level_records.h"

namespace corvane {

/// How levels are read with the manual instrument in levelling mode: by three wires or by the centre wire alone.
class CLevelManualSettings : public CDialogCE {
 public:
  CLevelManualSettings();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  int m_method;
};

}  // namespace corvane
