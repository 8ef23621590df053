#pragma once

#include <QString>

#include "corvane/features/feature_code_info.h"
#include "corvane/features/ui/feature_code_bar.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CPointRecord;

/// The page of the point editor with the feature codes of a point: codes are added, picked, given other linework
/// commands and attribute values, or removed. A new point takes `GetCodes()` with it; for a stored one,
/// `StoreChanges` writes what changed once the editor has stored the point.
class CEditPointFeatures : public CEasyTabPage {
 public:
  CEditPointFeatures(const CPointRecord& point, bool existing);

  [[nodiscard]] const KdlFeatureCodeInfoList& GetCodes() const { return m_items; }

  [[nodiscard]] bool IsChanged() const { return m_changed; }
  /// Writes the point's codes again and draws its linework anew; nothing when nothing changed.
  bool StoreChanges(const CPointRecord& stored);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void AddTypedCode();
  void PickCode();

  QString m_pointName;
  bool m_existing;
  CUserCodeAndLineworkCommandStringsPair m_pairs;
  KdlFeatureCodeInfoList m_items;
  bool m_changed = false;
  CKdlFeatureControl m_bar;
};

}  // namespace corvane
