#pragma once

#include "cscore/entries/record_array.h"
#include "csmanager/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace csmanager {

class CVARNUDoc2;

/// Asks which datum-transformation group receives a new transformation of a method, or whether a new group is to
/// be made. Only groups that the surveyor can see are offered.
class CSelectDatumGroup : public framework::CDialogCEShared {
 public:
  CSelectDatumGroup(CVARNUDoc2& document, tEntryKind methodKind, Window* parent = nullptr);
  bool GetCreateNew() const { return m_CreateNew; }
  /// Empty when a new group is to be made.
  const QString& GetGroupName() const { return m_GroupName; }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  CVARNUDoc2& m_Document;
  tEntryKind m_MethodKind;
  bool m_CreateNew = false;
  QString m_GroupName;
};

/// Asks which coordinate-system group receives a new coordinate system.
class CSelectZoneGroup : public framework::CDialogCEShared {
 public:
  CSelectZoneGroup(CVARNUDoc2& document, Window* parent = nullptr);
  const QString& GetGroupName() const { return m_GroupName; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  CVARNUDoc2& m_Document;
  QString m_GroupName;
};

/// Asks which datum transformation a new site uses, when the site comes from a pasted coordinate system without
/// one. Without any group to choose from it says so and cancels itself.
class CSiteDatumDialog : public framework::CDialogCEShared {
 public:
  CSiteDatumDialog(CVARNUDoc2& document, const QString& siteName, Window* parent = nullptr);
  /// The chosen transformation; null before OK.
  CVARNURecordPtr GetSelectedMethod() const { return m_Method; }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnDatumChosen();
  void OnMethodChosen();
  void OnViewMethod();

  CVARNUDoc2& m_Document;
  QString m_SiteName;
  CVARNURecordArray m_Groups;
  CVARNURecordPtr m_Method;
};

/// The datum groups that can be chosen: visible, and of the document's block version.
CVARNURecordArray SelectableDatumGroups(CVARNUDoc2& document);
/// The coordinate-system groups that can be chosen.
CVARNURecordArray SelectableZoneGroups(const CVARNUDoc2& document);

}  // namespace csmanager
