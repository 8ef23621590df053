#pragma once

#include <memory>

#include "corvane/controls/rows/layer_row.h"
#include "corvane/controls/rows/location_row.h"
#include "corvane/controls/rows/station_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CEditAlignmentEditor;
class CPreviewMapCtrl;

/// A page of the alignment editor, working on the editor's copy of the alignment.
class CEditAlignmentPage : public CEasyTabPage {
 public:
  CEditAlignmentPage(DialogId layout, CEditAlignmentEditor& editor);

 protected:
  [[nodiscard]] CPolyRecord& Alignment() const;
  /// Neither a view-only editor nor a temporary alignment, which belongs to its road.
  [[nodiscard]] bool CanEdit() const;

  CEditAlignmentEditor& m_editor;
  /// Until the map has first been zoomed to the alignment.
  bool m_firstDraw = true;
};

/// The segments of one chain, horizontal or vertical, as a list with the end line last, beside a map of the alignment
/// that marks the selected segment.
class CEditAlignmentViewPage : public CEditAlignmentPage {
 public:
  CEditAlignmentViewPage(DialogId layout, CEditAlignmentEditor& editor, Chain chain);
  ~CEditAlignmentViewPage() override;

  /// Rebuilds the list, the map, the information lines and the buttons.
  void Fill();
  /// An index outside the segments selects the end line.
  void Select(int index);
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  [[nodiscard]] int SegmentCount() const;
  [[nodiscard]] const CSegment* Segment(int index) const;
  [[nodiscard]] QString LineText(const CSegment& segment) const;
  /// The selected line, or -1.
  [[nodiscard]] int SelectedLine() const;
  [[nodiscard]] bool IsSegmentLine(int line) const { return line >= 0 && line < SegmentCount(); }
  void RefreshSelection();
  void RefreshMap(int line);
  void RefreshInformation(int line);
  void RefreshButtons(int line);
  void OnDelete();
  void OnInsert();
  void OnChange();

  Chain m_chain;
  CEasyListCtrl m_list;
  std::unique_ptr<CPreviewMapCtrl> m_map;
  int m_previousLine = -1;
};

/// The horizontal segments: lines, arcs and spirals.
class CEditAlignmentHAL final : public CEditAlignmentViewPage {
 public:
  explicit CEditAlignmentHAL(CEditAlignmentEditor& editor);
};

/// The vertical segments: grades and vertical curves.
class CEditAlignmentVAL final : public CEditAlignmentViewPage {
 public:
  explicit CEditAlignmentVAL(CEditAlignmentEditor& editor);
};

/// The point of beginning and the start station.
class CEditAlignmentPOB : public CEditAlignmentPage {
 public:
  explicit CEditAlignmentPOB(CEditAlignmentEditor& editor);
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void ReadAlignment();
  /// False, after saying why, when the start cannot begin the alignment.
  [[nodiscard]] bool CheckStart();
  void WriteAlignment();

  CCompoundStationControl m_stationRow;
  CCompoundLocationControl m_startRow;
  double m_startStation = 0;
  CLocation m_start;
  QString m_startName;
  bool m_startIsPoint = false;
  bool m_saved = false;
};

/// The name and the layer.
class CEditAlignmentGeneral : public CEditAlignmentPage {
 public:
  explicit CEditAlignmentGeneral(CEditAlignmentEditor& editor);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CCompoundLayerControl m_layerRow;
  QString m_name;
  CDbId m_layerId;
};

/// Edits one alignment on a copy of its own: its horizontal and vertical segments, its point of beginning and start
/// station, its name and layer. Nothing reaches the job until the caller copies the result back after OK.
class CEditAlignmentEditor : public CDialogCE {
 public:
  CEditAlignmentEditor(const JobHandle& job, bool viewOnly, const CPolyRecord& alignment, Window* parent = nullptr);
  ~CEditAlignmentEditor() override;

  [[nodiscard]] CPolyRecord& GetWorkingCopy() { return m_alignment; }
  [[nodiscard]] const CPolyRecord& GetWorkingCopy() const { return m_alignment; }
  /// After OK: the edited alignment, with its name and layer, into the given one.
  void CopyInto(CPolyRecord& alignment) const;
  [[nodiscard]] bool IsViewOnly() const { return m_viewOnly; }
  [[nodiscard]] const JobHandle& Job() const { return m_job; }
  [[nodiscard]] bool CanEdit() const { return !m_viewOnly && !m_alignment.IsTemporaryRecord(); }

  bool QueryCancel() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  JobHandle m_job;
  /// A copy for the job, which is told of its edits.
  CPolyRecord m_alignment;
  bool m_viewOnly;
  CEasyTab m_tabs;
  std::unique_ptr<CEditAlignmentHAL> m_horizontalPage;
  std::unique_ptr<CEditAlignmentVAL> m_verticalPage;
  std::unique_ptr<CEditAlignmentPOB> m_startPage;
  std::unique_ptr<CEditAlignmentGeneral> m_generalPage;
};

/// Runs the editor on an alignment of the job, view-only when it cannot be edited, and on OK writes the change into it
/// and the job; an alignment left without segments is deleted. True when the alignment was written or deleted.
bool EditJobAlignment(const JobHandle& job, CPolyRecord& alignment, Window* parent = nullptr);

/// What a line tapped on a map opens: the alignment editor for an alignment, the polyline's points and legs for a
/// polyline. False for a record of another kind.
bool OpenTappedLine(CRecord* record, Window* parent = nullptr);

}  // namespace corvane
