#pragma once

#include <map>
#include <memory>
#include <optional>

#include "corvane/controls/rows/angle_rows.h"
#include "corvane/controls/rows/curve_rows.h"
#include "corvane/controls/rows/distance_rows.h"
#include "corvane/core/curve_solver.h"
#include "corvane/core/transition_curves.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/namespace.h"
#include "framework/ui/dialog.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

class CEditAlignmentSegment;
class CMiniPreviewMapCtrl;

/// A page of the segment dialog: it builds its kind of segment at the origin, shows it, and makes it the result.
class CEditAlignmentSegmentPage : public CEasyTabPage {
 public:
  CEditAlignmentSegmentPage(DialogId layout, CEditAlignmentSegment& dialog, SegmentKind kind);
  ~CEditAlignmentSegmentPage() override;

  void OnActivate(bool active) override;
  /// Builds the segment again from the values, shows it and makes it the dialog's result.
  void Rebuild();
  /// The kind that the page makes.
  [[nodiscard]] SegmentKind Kind() const { return m_kind; }
  void SetTab(int tab) { m_tab = tab; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The first segment of a chain continues none: its tangent box is cleared and disabled.
  void PrepareTangent(bool& tangent) const;
  /// Kept for the next segment only where the choice was open.
  void RememberTangent(bool tangent) const;
  /// A tangent segment takes the preceding one's direction into the row, which it disables.
  void RefreshDirection(CCompoundControl& directionRow);
  /// The segment that the values make, or null when they make none.
  [[nodiscard]] virtual std::unique_ptr<CSegment> Build() const = 0;
  [[nodiscard]] virtual bool IsHorizontal() const = 0;
  /// After the rows are loaded and before the first segment is built.
  virtual void PrepareRows() {}
  /// The distances keyed in lie at the alignment's start, where ground to grid scales them.
  Param OnChildRequest(Param wParam, Param lParam) override;

  CEditAlignmentSegment& m_dialog;

 private:
  SegmentKind m_kind;
  int m_tab = 0;
  std::unique_ptr<CMiniPreviewMapCtrl> m_map;
  bool m_ready = false;
};

/// A straight line.
class CEditAlignmentSegmentLine final : public CEditAlignmentSegmentPage {
 public:
  explicit CEditAlignmentSegmentLine(CEditAlignmentSegment& dialog);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] std::unique_ptr<CSegment> Build() const override;
  [[nodiscard]] bool IsHorizontal() const override { return true; }

 private:
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundDirectionControl m_directionRow;
  double m_length;
  bool m_tangent = true;
  double m_direction;
};

/// A circular curve, given by two of its parts.
class CEditAlignmentSegmentArc final : public CEditAlignmentSegmentPage {
 public:
  explicit CEditAlignmentSegmentArc(CEditAlignmentSegment& dialog);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void PrepareRows() override;
  [[nodiscard]] std::unique_ptr<CSegment> Build() const override;
  [[nodiscard]] bool IsHorizontal() const override { return true; }

 private:
  /// The curve from the two rows' parts, or nothing when they make none.
  [[nodiscard]] std::optional<CurveSolver> Solve() const;
  /// As for every page, but a tangent arc's row shows the preceding direction as its start tangent, not its chord.
  void RefreshArcDirection();
  /// The parts that the remembered values were keyed as.
  void RecallArcParts();

  CCompoundArc1Control m_firstRow;
  CCompoundArc2Control m_secondRow;
  CCompoundTurnControl m_turnRow;
  CCompoundTangentOrChordDirectionControl m_directionRow;
  double m_first;
  double m_second;
  bool m_turnsLeft = false;
  bool m_tangent = true;
  double m_direction;
  /// The parts the rows open on, when they are not the rows' first ones: those of the arc being changed, or of the
  /// arc keyed last, as it was defined, when that definition still solves.
  std::optional<ArcDefinition> m_openingDefinition;
};

/// A transition curve between a straight and a radius.
class CEditAlignmentSegmentSpiral final : public CEditAlignmentSegmentPage {
 public:
  explicit CEditAlignmentSegmentSpiral(CEditAlignmentSegment& dialog);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] std::unique_ptr<CSegment> Build() const override;
  [[nodiscard]] bool IsHorizontal() const override { return true; }

 private:
  CCompoundHorizontalDistanceControl m_radiusRow;
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundTurnControl m_turnRow;
  CCompoundSpiralDirectionControl m_inOutRow;
  CCompoundDirectionControl m_directionRow;
  double m_radius;
  double m_length;
  bool m_turnsLeft = false;
  bool m_into = true;
  bool m_tangent = true;
  double m_direction;
  SpiralKind m_kind = SpiralKind::Clothoid;
};

/// A constant grade of the profile.
class CEditAlignmentSegmentVLine final : public CEditAlignmentSegmentPage {
 public:
  explicit CEditAlignmentSegmentVLine(CEditAlignmentSegment& dialog);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] std::unique_ptr<CSegment> Build() const override;
  [[nodiscard]] bool IsHorizontal() const override { return false; }

 private:
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundGradeControl m_gradeRow;
  double m_length;
  double m_grade = 0;
};

/// A symmetric parabolic vertical curve.
class CEditAlignmentSegmentVCurve final : public CEditAlignmentSegmentPage {
 public:
  explicit CEditAlignmentSegmentVCurve(CEditAlignmentSegment& dialog);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  [[nodiscard]] std::unique_ptr<CSegment> Build() const override;
  [[nodiscard]] bool IsHorizontal() const override { return false; }

 private:
  CCompoundHorizontalDistanceControl m_lengthRow;
  CCompoundGradeControl m_startGradeRow;
  CCompoundGradeControl m_endGradeRow;
  double m_length;
  double m_startGrade = 0;
  double m_endGrade = 0;
};

/// Defines one new segment of an alignment, or changes one, in a local frame; the caller fits the result into the
/// alignment. Lines are made on the horizontal pages, grades and parabolic curves on the vertical ones.
class CEditAlignmentSegment : public CDialogCE {
 public:
  /// A new segment of the chain, after the given one.
  CEditAlignmentSegment(const CPolyRecord& alignment, Chain chain, const CSegment* preceding, Window* parent = nullptr);
  /// A change of the segment.
  CEditAlignmentSegment(const CPolyRecord& alignment, const CSegment& segment, const CSegment* preceding,
                        Window* parent = nullptr);
  ~CEditAlignmentSegment() override;

  [[nodiscard]] const CSegment* GetResult() const { return m_result.get(); }
  [[nodiscard]] bool IsChanging() const { return m_changing; }
  [[nodiscard]] Chain GetChain() const { return m_chain; }
  /// The alignment being edited, which the new or changed segment joins.
  [[nodiscard]] const CPolyRecord& Alignment() const { return m_alignment; }
  /// Unset without a preceding segment.
  [[nodiscard]] double PrecedingEndDirection() const;
  /// Unset without a preceding grade or vertical curve.
  [[nodiscard]] double PrecedingEndGrade() const;
  [[nodiscard]] int SelectedTab() const { return m_tab; }
  void SetResult(const CSegment& segment);

  /// The values keyed in, kept for the program's run.
  [[nodiscard]] static std::map<int, double>& Remembered();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;

 private:
  void MakePages();
  /// The tab of the page that makes the kind, or the first.
  [[nodiscard]] int TabOfKind(SegmentKind kind) const;

  const CPolyRecord& m_alignment;
  Chain m_chain;
  bool m_changing;
  const CSegment* m_preceding;
  std::unique_ptr<CSegment> m_result;
  int m_tab = 0;
  CEasyTab m_tabs;
  std::vector<std::unique_ptr<CEditAlignmentSegmentPage>> m_pages;
};

/// Remembers a value of the segment pages, and reads it back over a default.
void RememberSegmentValue(int key, double value);
void RecallSegmentValue(int key, double& value);
void RecallSegmentValue(int key, bool& value);

}  // namespace corvane
