/*
 * Shows the notes of one level loop as a grid, with a second dialog to choose its columns and
 * style. The notes dialog settles which loop to show, fills the list and selects the row of the
 * record it was given. The settings dialog edits its own copy of the grid settings and writes it
 * to the program's settings on OK. The notes dialog then compares the settings before and after,
 * and rebuilds the list only if something visible has changed.
 */
#include "corvane/levelling/ui/level_notes_dialogs.h"

#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kNotesLayout{20632};
// The settings dialog uses 2723 for one of its column switches as well; the two belong to
// different layouts.
constexpr ControlId kList{2723};
constexpr TextId kNoCurrentLoop{4048};

constexpr DialogId kSettingsLayout{20633};
constexpr ControlId kStyle{2856};
constexpr ControlId kAutoResize{2920};

/// The column switches of the settings dialog, in its order.
constexpr std::array<std::pair<ControlId, GridColumn LevelGridSettings::*>, 10> kColumnChecks{{
    {ControlId{2724}, &LevelGridSettings::stationOrPointName},
    {ControlId{2716}, &LevelGridSettings::backsight},
    {ControlId{2715}, &LevelGridSettings::backsightDistance},
    {ControlId{2721}, &LevelGridSettings::instrumentHeight},
    {ControlId{2722}, &LevelGridSettings::intermediateSight},
    {ControlId{2723}, &LevelGridSettings::intermediateDistance},
    {ControlId{2719}, &LevelGridSettings::foresight},
    {ControlId{2720}, &LevelGridSettings::foresightDistance},
    {ControlId{2718}, &LevelGridSettings::elevation},
    {ControlId{2717}, &LevelGridSettings::description},
}};

}  // namespace

CEditLevelNotesDlg::CEditLevelNotesDlg(CCorvaneDoc& job, const CDbId& record, QString loopName, Window* owner)
    : CDialogCE(kNotesLayout, owner), m_job(job), m_loopName(std::move(loopName)), m_record(record) {
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettings(); });
}

void CEditLevelNotesDlg::DoDataExchange(CDataExchange& dx) {
  DDX_LevelResultList(dx, kList, m_list);
}

void CEditLevelNotesDlg::OnInitDialog() {
  // An empty name means the current loop. If there is none either, the surveyor is told and the
  // dialog still opens, with its title left alone.
  if (m_loopName.isEmpty()) {
    QString current;
    if (m_job.GetCurrentSetup().GetLevelLoops().GetLevelRun().SelectCurrentLevelLoop(current)) {
      m_loopName = current;
    } else {
      framework::PlayFeedbackSound(framework::FeedbackSound::Error);
      framework::MessageBoxByIdType(kNoCurrentLoop, framework::MessageStyle::Error);
    }
  }
  if (!m_loopName.isEmpty()) SetWindowText(m_loopName);
  CDialogCE::OnInitDialog();
  CLevelResultListControl::FillLoop(m_job, &m_list, m_loopName);
  if (m_record) {
    // Searched from the bottom, so a record that appears in rows 2 and 5 selects row 5.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
      if (std::ranges::count(m_list.GetRowRecords(row), m_record) > 0) {
        m_list.SelectItem(row);
        break;
      }
    }
  }
}

void CEditLevelNotesDlg::OnSettings() {
  // A copy, not a reference: the settings dialog writes to the same object, and a reference would
  // compare it with itself and find no change.
  const LevelGridSettings before = GetSettings().m_levelGrid;
  if (m_list.IsWindow()) m_list.SaveColumnWidths();
  CLevelNotesSettings settings(this);
  settings.DoModal();
  if (CLevelNotesSettings::ChangesTheList(before, GetSettings().m_levelGrid)) {
    m_list.ResetColumns();
    CLevelResultListControl::FillLoop(m_job, &m_list, m_loopName);
  }
}

void CEditLevelNotesDlg::OnCancel() {
  if (m_list.IsWindow()) m_list.SaveColumnWidths();
  CDialogCE::OnCancel();
}

CLevelNotesSettings::CLevelNotesSettings(Window* owner)
    : CDialogCE(kSettingsLayout, owner), m_grid(GetSettings().m_levelGrid) {
  ShowOkCancelButtons();
}

// Of each column only its visibility is compared, so other changes to a column do not cause a
// refill. After a cancelled dialog nothing differs and the list stays as it is.
bool CLevelNotesSettings::ChangesTheList(const LevelGridSettings& before, const LevelGridSettings& after) {
  if (before.style != after.style || before.autoResize != after.autoResize) return true;
  return std::ranges::any_of(
      kColumnChecks, [&](const auto& check) { return (before.*check.second).shown != (after.*check.second).shown; });
}

void CLevelNotesSettings::DoDataExchange(CDataExchange& dx) {
  for (const auto& [id, column] : kColumnChecks) DDX_Check(dx, id, (m_grid.*column).shown);
  DDX_Radio(dx, kStyle, m_grid.style);
  DDX_Check(dx, kAutoResize, m_grid.autoResize);
}

void CLevelNotesSettings::OnOK() {
  if (!UpdateData()) return;
  LevelGridSettings& grid = GetSettings().m_levelGrid;
  // Copied switch by switch instead of assigning the whole copy, so whatever else the grid
  // settings hold is not overwritten with values from when the dialog opened.
  for (const auto& [id, column] : kColumnChecks) (grid.*column).shown = (m_grid.*column).shown;
  grid.style = m_grid.style;
  grid.autoResize = m_grid.autoResize;
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
