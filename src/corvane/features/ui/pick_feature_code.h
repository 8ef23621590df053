#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CKdlData;

/// Lists the codes of the feature library for the surveyor to pick one, narrowed to those that begin as typed. The
/// code typed or picked, with any linework command typed after it, becomes the pending code.
class CPickFeatureCodeDlg : public CDialogCE {
 public:
  explicit CPickFeatureCodeDlg(const CKdlData& library, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void TakeSelected();

  const CKdlData& m_library;
};

}  // namespace corvane
