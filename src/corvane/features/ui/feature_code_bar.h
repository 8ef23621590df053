#pragma once

#include <QString>

#include "corvane/features/feature_code_bar.h"
#include "corvane/jobdata/feature_code_info.h"
#include "framework/ui/dialog_shared.h"

namespace corvane {

class CCorvaneDoc;
class CKdlData;

/// The bar of a store screen that lists the feature codes of a point, each with its linework command and how many
/// attribute values it holds. The surveyor chooses a code's linework command from a list, edits its attributes, or
/// removes it; a code of a point already stored loses its feature record with it. The lists are its owner's: hand
/// them over with `SetLists` before the bar is made.
class CKdlFeatureControl : public CDialogCEShared, public FeatureCodeBar {
 public:
  /// With `existingPoint` the codes are those of the stored point of that name in `job`, which is null where no job is
  /// open.
  CKdlFeatureControl(CCorvaneDoc* job, QString pointName, bool existingPoint, Window* owner);

  void SetLists(CUserCodeAndLineworkCommandStringsPair& pairs, bool& changed, KdlFeatureCodeInfoList& items);
  /// Fills the lists from the stored point and shows its codes, the last selected. False when it has none.
  bool LoadPointCodes();

  /// Shows the codes again and selects the one at the index, if there is one.
  void ShowCodes(int index);
  /// Shows the codes with the one at the index selected, and tells the owner the layer that the library gives it.
  void SelectCode(int index) override;
  void RemoveCode(const QString& code) override;
  void MarkChanged() override;
  [[nodiscard]] int GetSelectedCode() const;

 protected:
  void OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CFeatureCodeInfoItem* ItemOf(const QString& code) const;
  void ChooseCommand();
  void EditAttributes();
  void RemoveSelected();
  void UpdateButtons();
  /// The job's feature library; none without a job or a library.
  [[nodiscard]] const CKdlData* Library() const;

  CCorvaneDoc* m_job;
  QString m_pointName;
  bool m_existingPoint;
  Window* m_owner;
  CUserCodeAndLineworkCommandStringsPair* m_pairs = nullptr;
  bool* m_changed = nullptr;
  KdlFeatureCodeInfoList* m_items = nullptr;
  CFeatureRecordDbIdArrayObj m_recordIds;
};

}  // namespace corvane
