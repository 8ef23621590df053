#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Asks for the name of a new zone or site and, for a zone, the zone group it joins: one of the database's or a new
/// one. It refuses names that are not valid and those that the database already holds, and stores nothing itself.
class CProjectionSaveRecordPrompt : public CDialogCE {
 public:
  struct Names {
    QString record;
    QString zoneGroup;
  };

  explicit CProjectionSaveRecordPrompt(Window* owner = nullptr);

  [[nodiscard]] Names GetNames() const;

  // Set before DoModal; the record name is also the result.
  QString m_recordName;
  QString m_presetZoneGroup;
  bool m_isSite = false;
  bool m_chooseGroup = true;
  bool m_allowNewGroup = true;
  bool m_newGroup = false;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void EnableGroupControls();
  void OnNewGroupClicked();

  QString m_chosenGroup;
  QString m_newGroupName;
};

/// Asks for the name of a new datum or ellipsoid, which must be valid and not the name of one in the database.
class CProjectionDatumEllipseNamePrompt : public CDialogCE {
 public:
  enum class Kind { Datum = 0, Ellipsoid = 1 };

  explicit CProjectionDatumEllipseNamePrompt(Kind kind, Window* owner = nullptr);

  [[nodiscard]] const QString& GetName() const { return m_name; }

  QString m_name;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  Kind m_kind;
};

}  // namespace corvane
