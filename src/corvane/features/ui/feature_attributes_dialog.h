#pragma once

#include <QString>

#include "corvane/features/ui/attribute_list.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;

class CKdlData;
struct CKdlFeatureDefinition;

/// The screen on which the surveyor enters or edits the attribute values of one feature code of a point. Values
/// stored under a code that no longer matches the library are shown, read-only, in a list instead. After OK the
/// caller takes `GetValues()`.
class CKdlFeatureAttributes : public CDialogCE {
 public:
  /// The point is one of `job`, null where no job is open. `noDefaults` leaves empty fields empty and offers no copy
  /// of the last values.
  CKdlFeatureAttributes(const CCorvaneDoc* job, QString codeText, QString pointName, const CKdlData* library,
                        bool noDefaults, const CKdlAttributeBuffer& values, const CKdlFeatureDefinition* definition,
                        Window* parent = nullptr);

  [[nodiscard]] const CKdlAttributeBuffer& GetValues() const { return m_values; }
  [[nodiscard]] bool IsMismatch() const { return m_mismatch; }
  [[nodiscard]] CKdlAttributesListCtrl& GetAttributeList() { return m_attributeList; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  bool QueryCancel() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  [[nodiscard]] bool ValuesMatchFeature() const;
  [[nodiscard]] bool FindLastValues(CKdlAttributeBuffer& values) const;
  void ShowRows();
  void FillSummary();
  void CopyLast();

  const CCorvaneDoc* m_job;
  const CKdlData* m_library;
  const CKdlFeatureDefinition* m_definition;
  QString m_codeText;
  CKdlAttributesListCtrl m_attributeList;
  CKdlAttributeBuffer m_values;
  CKdlAttributeBuffer m_openingValues;
  bool m_noDefaults;
  bool m_mismatch = false;
};

}  // namespace corvane
