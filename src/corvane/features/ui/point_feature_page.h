#pragma once

#include <QString>

#include "corvane/features/ui/feature_code_bar.h"
#include "corvane/jobdata/feature_code_info.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// The page of the point editor with the feature codes of a point of `job`: codes are added, picked, given other
/// linework commands and attribute values, or removed. A new point takes `GetCodes()` with it; for a stored one,
/// `StoreChanges` writes what changed once the editor has stored the point.
class CEditPointFeatures : public CEasyTabPage {
 public:
  CEditPointFeatures(CCorvaneDoc& job, const CPointRecord& point, bool existing);

  [[nodiscard]] const KdlFeatureCodeInfoList& GetCodes() const { return m_items; }
  /// Starts a new point with the codes of a description row in feature-code mode and their attribute values; when
  /// the row has none, with the codes of its text. Call it before the page is made.
  void StartFrom(const KdlFeatureCodeInfoList& codes, const QString& codeText);

  [[nodiscard]] bool IsChanged() const { return m_changed; }
  /// Writes the point's codes again and draws its linework anew; nothing when nothing changed.
  bool StoreChanges(const CPointRecord& stored);

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void AddTypedCode();
  void PickCode();
  void ShowStartingCodes();

  CCorvaneDoc& m_job;
  QString m_pointName;
  bool m_existing;
  CUserCodeAndLineworkCommandStringsPair m_pairs;
  KdlFeatureCodeInfoList m_items;
  /// The code text that the page is to start from, where no codes were given.
  QString m_startText;
  bool m_changed = false;
  CKdlFeatureControl m_bar;
};

}  // namespace corvane
