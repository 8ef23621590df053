#pragma once

#include "corvane/levelling/ui/level_result_list.h"
#include "corvane/settings/settings_groups.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The observations of one level loop in its level book, with the line of a given job record selected.
class CEditLevelNotesDlg : public CDialogCE {
 public:
  /// An empty loop name stands for the current loop; a null record selects nothing.
  CEditLevelNotesDlg(CCorvaneDoc& job, const CDbId& record, QString loopName, Window* owner = nullptr);

  [[nodiscard]] CLevelResultListControl& GetList() { return m_list; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  void OnSettings();

  CCorvaneDoc& m_job;
  CLevelResultListControl m_list;
  QString m_loopName;
  CDbId m_record;
};

/// The columns of the level book, how its backsights are booked, and whether its columns fit their texts.
class CLevelNotesSettings : public CDialogCE {
 public:
  explicit CLevelNotesSettings(Window* owner = nullptr);

  /// Whether the book must be filled again after the settings changed from the one to the other.
  [[nodiscard]] static bool ChangesTheList(const LevelGridSettings& before, const LevelGridSettings& after);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  LevelGridSettings m_grid;
};

}  // namespace corvane
