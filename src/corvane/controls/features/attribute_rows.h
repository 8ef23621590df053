#pragma once

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/features/ui/feature_code_bar.h"
#include "corvane/jobdata/feature_code_info.h"

namespace corvane {

/// The row in which the surveyor gives a point its feature codes from the feature library: the bar of the point's
/// codes, three buttons with the codes used last and one that opens the library's list. The job document adds a code,
/// refuses one that the point has already and draws its linework. Exchange it with DDX_CompoundAttributes.
class CCompoundKdlAttributeCtrl : public CCompoundControl {
 public:
  /// With `loadFromPoint` the codes are those of the stored point of that name.
  CCompoundKdlAttributeCtrl(const QString& pointName, bool loadFromPoint, DialogId layout);
  ~CCompoundKdlAttributeCtrl() override;

  /// The codes that the builder of the new point brings, into which a save copies the row's.
  void SetSourceCodes(KdlFeatureCodeInfoList* codes, const QString& code);
  /// Shows the builder's codes, or adds its one code; false without any.
  bool ApplyInitialCodes();

  KdlFeatureCodeInfoList m_attributes;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void AddQuickCode(ControlId button);
  void PickCode();
  void ShowRecentCodes();

  CKdlFeatureControl m_featureBar;
  CUserCodeAndLineworkCommandStringsPair m_codePairs;
  bool m_bCodesChanged = false;
  bool m_bLoadFromPoint;
  QString m_strPointName;
  KdlFeatureCodeInfoList* m_pSourceCodes = nullptr;
  QString m_strSourceCode;
  bool m_bPicking = false;
};

/// The same on the row layout of the store screens.
class CCompoundKdlAttributeControl : public CCompoundKdlAttributeCtrl {
 public:
  CCompoundKdlAttributeControl(const QString& pointName, bool loadFromPoint);
};

void DDX_CompoundAttributes(CDataExchange& dx, ControlId id, CCompoundKdlAttributeCtrl& row,
                            KdlFeatureCodeInfoList& attributes);

}  // namespace corvane
