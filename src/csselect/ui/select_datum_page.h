#pragma once

#include "cscore/ui/record_list_ctrl.h"
#include "csselect/ui/selection_page.h"
#include "framework/ui/dialog.h"

namespace cscore {
class CVARNUDatumGroupRecord;
}

namespace csselect {

/// Chooses a datum transformation, for latitudes and longitudes or for a zone that has none: a datum of the list
/// with its default method, or another of its methods.
class CSelectDatumPage : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectDatumPage(CLoadGeodeticSystemSheet& sheet);
  ~CSelectDatumPage() override;

  void SaveData() override;
  void ShowProperties() override;

 protected:
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;

 private:
  void TakeRow();
  void OnChangeMethod();
  CVARNUDatumGroupRecord* SelectedGroup() const;
  /// The datum transformation that the caller's system names, if any.
  CVARNURecord* InitialDatum() const;

  CVARNUListCtrl m_DatumList;
  bool m_Suppress = true;
  bool m_Initialised = false;
};

/// Chooses one of the methods of a datum transformation.
class CSelectDatumMethod : public framework::CDialogCE {
 public:
  CSelectDatumMethod(CVARNUDoc& document, CVARNUDatumGroupRecord& group, Window* owner = nullptr);
  ~CSelectDatumMethod() override;

  /// Null until OK with a selected method.
  CVARNURecord* GetChosenMethod() const { return m_Chosen.get(); }

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  CVARNUDoc& m_Document;
  CVARNUDatumGroupRecord& m_Group;
  CVARNURecordPtr m_Chosen;
  CVARNUListCtrl m_MethodList;
};

}  // namespace csselect
