#pragma once

#include <vector>

#include <QIcon>
#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/auto_linework.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CCorvaneDoc;
class CKdlData;

/// One linework command that the chooser offers: the library's text for it and what it does.
struct CKdlLineworkCommand {
  LineworkAction action = LineworkAction::None;
  QString command;
  QString description;
};

/// Lets the surveyor pick the linework command of one code of a point from the library's list, with a word on the
/// line that the code continues and, for a join, the point to join to. After OK the code's entry holds the command
/// and `GetResultIcon` shows it.
class CKdlLineworkCommandsByList : public CDialogCE {
 public:
  /// The point is one of `job`, null where no job is open. With `existingPoint` it is stored already, and the
  /// three-point rectangle is not offered. An empty point name stands for the next free one.
  CKdlLineworkCommandsByList(const CCorvaneDoc* job, bool existingPoint, QString featureKey, QString pointName,
                             std::vector<UserCodeAndLineworkCommandPair>& entries, const CKdlData* library,
                             Window* parent = nullptr);
  ~CKdlLineworkCommandsByList() override;

  [[nodiscard]] const std::vector<CKdlLineworkCommand>& Commands() const { return m_commands; }
  [[nodiscard]] const QIcon& GetResultIcon() const { return m_resultIcon; }
  [[nodiscard]] LineworkAction GetChosenAction() const { return m_chosenAction; }

 protected:
  void OnInitDialog() override;
  void OnDialogShown() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void FillCommands();
  [[nodiscard]] QString LinePrompt() const;
  void SelectCurrentCommand();
  void OnCommandChanged();
  void ApplyCommand();

  const CCorvaneDoc* m_job;
  QString m_pointName;
  QString m_featureKey;
  bool m_existingPoint;
  std::vector<UserCodeAndLineworkCommandPair>& m_entries;
  UserCodeAndLineworkCommandPair* m_currentEntry = nullptr;
  const CKdlData* m_library;
  std::vector<CKdlLineworkCommand> m_commands;
  CCompoundExistingPointControl m_pointRow;
  QString m_targetPoint;
  QIcon m_resultIcon;
  LineworkAction m_chosenAction = LineworkAction::None;
  FeatureType m_featureType = FeatureType::NotInLibrary;
  int m_lineState = 0;  ///< 1 after a StartArc, 2 after a NewArc
  int m_openLineCount = 0;
};

}  // namespace corvane
