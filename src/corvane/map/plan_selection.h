#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

class CJobFileDoc;
class CPointRecord;
class CPolyRecord;
class CRecord;
class PlanExtents;

/// One pick of a plan map: a point, a corner (vertex) of a polyline, or one of its segments. It refers to the job's
/// records, and answers IsValid false once they are gone.
class CPlanSelection {
 public:
  enum class Kind { Point = 0, Corner = 1, Segment = 2 };

  virtual ~CPlanSelection() = default;
  [[nodiscard]] virtual Kind GetKind() const = 0;
  [[nodiscard]] virtual bool IsSameAs(const CPlanSelection& other) const = 0;
  virtual void AddToExtents(PlanExtents& extents) const = 0;
  [[nodiscard]] virtual QString GetTitle() const = 0;
  [[nodiscard]] virtual QString GetSubtitle() const = 0;
  [[nodiscard]] virtual QString Describe() const = 0;
  /// Whether the job still holds the record, and the index still lies on it.
  [[nodiscard]] virtual bool IsValid(const CJobFileDoc& job) const = 0;
  [[nodiscard]] virtual CRecord* GetRecord() const = 0;
  [[nodiscard]] virtual std::unique_ptr<CPlanSelection> Clone() const = 0;
};

class CPlanSelection_Point final : public CPlanSelection {
 public:
  explicit CPlanSelection_Point(CPointRecord& point) : m_point(&point) {}

  [[nodiscard]] Kind GetKind() const override { return Kind::Point; }
  [[nodiscard]] bool IsSameAs(const CPlanSelection& other) const override;
  void AddToExtents(PlanExtents& extents) const override;
  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] QString GetSubtitle() const override;
  [[nodiscard]] QString Describe() const override;
  [[nodiscard]] bool IsValid(const CJobFileDoc& job) const override;
  [[nodiscard]] CRecord* GetRecord() const override;
  [[nodiscard]] std::unique_ptr<CPlanSelection> Clone() const override;
  [[nodiscard]] CPointRecord* GetPoint() const { return m_point; }

 private:
  CPointRecord* m_point;
};

/// What corners and segments share: a polyline and an index on it.
class CPlanSelectionOnLine : public CPlanSelection {
 public:
  CPlanSelectionOnLine(CPolyRecord& line, int index) : m_line(&line), m_index(index) {}

  [[nodiscard]] bool IsSameAs(const CPlanSelection& other) const override;
  [[nodiscard]] QString GetSubtitle() const override;
  [[nodiscard]] CRecord* GetRecord() const override;
  [[nodiscard]] CPolyRecord* GetLine() const { return m_line; }
  [[nodiscard]] int GetIndex() const { return m_index; }

 protected:
  [[nodiscard]] bool IsLineHeld(const CJobFileDoc& job) const;
  [[nodiscard]] int SegmentCount() const;

  CPolyRecord* m_line;
  int m_index;
};

/// A vertex: the start of the segment with its index, or, at the count of segments, the end of the last one.
class CPlanSelection_Corner final : public CPlanSelectionOnLine {
 public:
  using CPlanSelectionOnLine::CPlanSelectionOnLine;

  [[nodiscard]] Kind GetKind() const override { return Kind::Corner; }
  void AddToExtents(PlanExtents& extents) const override;
  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] QString Describe() const override;
  [[nodiscard]] bool IsValid(const CJobFileDoc& job) const override;
  [[nodiscard]] std::unique_ptr<CPlanSelection> Clone() const override;
  [[nodiscard]] CLocation GetLocation() const;
};

class CPlanSelection_Segment final : public CPlanSelectionOnLine {
 public:
  using CPlanSelectionOnLine::CPlanSelectionOnLine;

  [[nodiscard]] Kind GetKind() const override { return Kind::Segment; }
  void AddToExtents(PlanExtents& extents) const override;
  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] QString Describe() const override;
  [[nodiscard]] bool IsValid(const CJobFileDoc& job) const override;
  [[nodiscard]] std::unique_ptr<CPlanSelection> Clone() const override;
};

/// The picks of a plan map, in the order in which they were made. It holds copies.
class CPlanSelectionList {
 public:
  [[nodiscard]] bool IsEmpty() const { return m_items.empty(); }
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_items.size()); }
  [[nodiscard]] const CPlanSelection& operator[](int index) const { return *m_items[static_cast<std::size_t>(index)]; }
  [[nodiscard]] auto begin() const { return m_items.begin(); }
  [[nodiscard]] auto end() const { return m_items.end(); }

  void RemoveAll() { m_items.clear(); }
  void RemoveOldest();
  [[nodiscard]] bool Contains(const CPlanSelection& item) const;
  /// Adds a copy at the end unless it is there already, or takes the item out.
  bool Set(const CPlanSelection& item, bool on);

 private:
  std::vector<std::unique_ptr<CPlanSelection>> m_items;
};

}  // namespace corvane
