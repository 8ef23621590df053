#pragma once

#include <memory>
#include <vector>

#include <QTreeView>

#include "corvane/document/job_handle.h"
#include "corvane/editors/raw_data/raw_data_tree.h"
#include "framework/ui/dialog.h"

namespace jobfile {
struct CSurveyFileRecordExternalFile;
}

namespace corvane {

class CPointRecord;

/// The tree of the job's raw records. It makes the entries' children as they come into view, remembers the records
/// that were selected by the program for going back and forth, and offers each entry's commands on a long press or
/// right click.
class CRawDataTreeCtrl : public QTreeView, public Window {
 public:
  explicit CRawDataTreeCtrl(const JobHandle& job);
  ~CRawDataTreeCtrl() override;

  void FillTree();
  /// After a screen changed the job: shows the new records, and the old ones as they now are.
  void AppendAndRefresh();

  [[nodiscard]] RawDataTree& GetModel() { return m_tree; }
  [[nodiscard]] RawDataNode* GetSelectedNode() const;
  /// Selects the top-level entry, and remembers it for going back.
  void SelectTopNode(std::size_t row, bool expand = false);
  /// Selects the entry that the path of child positions leads to from the top-level entry, opening the entries
  /// above it; the top-level entry is what is remembered.
  void SelectEntry(std::size_t row, const std::vector<std::size_t>& path);
  /// The last record when the id is none; nothing when no entry has the record.
  void SelectRecord(const CDbId& record);
  void SelectFirst();
  void SelectLast();
  void GoBack();
  void GoForward();
  [[nodiscard]] bool CanGoBack() const;
  [[nodiscard]] bool CanGoForward() const;

  /// The commands that the node offers, in menu order.
  [[nodiscard]] std::vector<ControlId> CommandsOf(const RawDataNode& node) const;
  void RunCommand(RawDataNode& node, ControlId command);
  /// The note dialog, for notes about the record or, without one, standing alone.
  void AddNoteToRecord(const CDbId& record);
  void AddNote() { AddNoteToRecord({}); }
  bool AddTimeStampNote();
  /// Whether the commands that change records are offered.
  bool m_allowEditing = true;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class Model;

  void Remember(std::size_t row);
  void SelectWithoutRemembering(std::size_t row);
  void OnActivated(RawDataNode& node);
  void ShowPointDetails(const RawDataNode& node);
  void EditPoint(const RawDataNode& node);
  void EditTarget(const RawDataNode& node);
  void EditAntenna(const RawDataNode& node);
  void EditLevelNote(const RawDataNode& node);
  /// A conventional observation keyed in by hand, or a repeated one: its shot is typed again.
  void EditConventionalObservation(const RawDataNode& node);
  void EditRepetitionObservation(const RawDataNode& node);
  void EditLevelObservation(const RawDataNode& node);
  void EditLevelNotes(const RawDataNode& node);
  void ShowResultsFile(const CSurveyFileRecordExternalFile& record);
  /// A text file in the text viewer; a map or web page by the desktop.
  void ShowTextResultsFile(const QString& path);

  JobHandle m_job;
  RawDataTree m_tree;
  std::unique_ptr<Model> m_model;
  std::vector<std::size_t> m_history;
  std::size_t m_historyPosition = 0;
};

/// The screen on which the surveyor looks through, searches and corrects the job's raw records.
class CRawDataViewer : public CDialogCE {
 public:
  explicit CRawDataViewer(const JobHandle& job);

  /// The record to open on; without one the last record is selected.
  void SetStartRecord(const CDbId& record) { m_startRecord = record; }
  /// For a screen that only shows: the commands that change records are not offered.
  void SetAllowEditing(bool allow) { m_tree.m_allowEditing = allow; }
  [[nodiscard]] CRawDataTreeCtrl& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void UpdateButtons();
  void OnFind();
  void OnFindNext();
  void FindNextText();
  /// Looks for the point, or the text from the entry `first` on, in the progress box.
  [[nodiscard]] RawDataSearchResult Search(std::size_t first);
  void SelectHit();

  CRawDataTreeCtrl m_tree;
  CDbId m_startRecord;
  /// By point, every entry that uses it; by text, the entry found last, as the next is looked for only when asked.
  std::vector<std::size_t> m_hits;
  std::size_t m_hitPosition = 0;
  /// By text, the entries under the one found that hold the text, and the one shown.
  std::vector<std::vector<std::size_t>> m_entries;
  std::size_t m_entryPosition = 0;
  bool m_byPoint = true;
  RawDataTextQuery m_query;  ///< By point, its text is the point's name.
};

/// The raw data behind a point, only to look at: opened on the record that gives its position, with its name as the
/// point to search for.
void ShowRawDataOfPoint(const JobHandle& job, const CPointRecord& point);

}  // namespace corvane
