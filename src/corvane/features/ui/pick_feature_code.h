#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CKdlData;
class JobFeatures;

/// Lists the codes of the job's feature library for the surveyor to pick one, narrowed to those that begin as typed.
/// The code typed or picked, with any linework command typed after it, becomes the job's pending code.
class CPickFeatureCodeDlg : public CDialogCE {
 public:
  /// The features must have a library.
  explicit CPickFeatureCodeDlg(JobFeatures& features, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void FillList();
  void TakeSelected();

  JobFeatures& m_features;
  const CKdlData& m_library;
};

}  // namespace corvane
