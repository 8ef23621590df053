#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/record.h"
#include "platform/resource_ids.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;
class ProgressScope;

/// How a search through the tree's top-level entries ended.
struct RawDataSearchResult {
  /// The top-level entries found, in order.
  std::vector<std::size_t> hits;
  /// For a text search, the entries under the one found whose text holds what was looked for, in the order of the
  /// tree, each as the positions of the children that lead to it; an empty path is the top-level entry itself.
  std::vector<std::vector<std::size_t>> entries;
  /// The surveyor stopped the search; `hits` is then empty.
  bool cancelled = false;
};

/// What a text search looks for.
struct RawDataTextQuery {
  QString text;  ///< Blanks round it are not part of it.
  bool matchCase = false;
  bool wholeWord = false;
};

/// What an entry of the raw-data tree stands for.
enum class RawDataNodeKind {
  Record,    ///< A record of the job, at the top or as a note under the record it is about.
  Field,     ///< One value of its record.
  Link,      ///< A field that names another record.
  Versions,  ///< The folder of a record's earlier versions.
  Version,   ///< One earlier version, whose fields are its children.
};

/// One entry of the raw-data tree. Children are made when they are first asked for, so a large job opens at once.
struct RawDataNode {
  RawDataNodeKind kind = RawDataNodeKind::Record;
  /// The record itself, the record that a link names, or the record whose version this is.
  CDbId record;
  /// For a version, the copy that it was; the job keeps it alive with the newer one.
  const CSurveyFileRecord* version = nullptr;
  QString label;
  RawDataNode* parent = nullptr;
  std::vector<std::unique_ptr<RawDataNode>> children;
  bool childrenMade = false;

  [[nodiscard]] bool IsTop() const { return parent == nullptr; }
  /// The top-level entry that this one lies under, or itself.
  [[nodiscard]] const RawDataNode& Top() const;
};

/// The job's raw records as a tree: a top-level entry for each record of a kind that the surveyor works with, in the
/// order of the job file, with its fields, the records that it names, its notes and its earlier versions below it.
/// It borrows the document, and is filled again or appended to after the job changes.
class RawDataTree {
 public:
  explicit RawDataTree(const CCorvaneDoc& document) : m_document(document) {}

  void Fill();
  /// Adds the records stored since the last fill; gives how many top-level entries were added.
  std::size_t AppendNewRecords();
  /// Forgets the children, which are made again on demand, so that they show the records as they now are.
  void RefreshNodes();

  [[nodiscard]] const std::vector<std::unique_ptr<RawDataNode>>& TopNodes() const { return m_topNodes; }
  /// Makes the node's children if that has not been done.
  void MakeChildren(RawDataNode& node) const;
  [[nodiscard]] std::optional<std::size_t> FindTopNode(const CDbId& record) const;
  /// The entry that the path of child positions leads to from the top-level entry, making children on the way; null
  /// when the entries have changed so that there is none.
  [[nodiscard]] RawDataNode* NodeAt(std::size_t row, const std::vector<std::size_t>& path) const;
  /// A record of the job, deleted or not, in the version that the node shows.
  [[nodiscard]] const CSurveyFileRecord* RecordOf(const RawDataNode& node) const;
  /// The text that the tree shows, with deleted records marked.
  [[nodiscard]] QString DisplayText(const RawDataNode& node) const;
  /// The icon of the entry's kind of record, or of a deleted record.
  [[nodiscard]] IconId IconOf(const RawDataNode& node) const;

  // The searches move the progress after each top-level entry, and stop when it is cancelled.

  /// Every top-level entry whose record names a point of that name, in order.
  [[nodiscard]] RawDataSearchResult FindPointReferences(const QString& pointName, ProgressScope& progress) const;
  /// The first top-level entry from `first` on whose label, or the label of an entry below it, holds the text, with
  /// those entries: the search stops at it, so that the next one is looked for only when the surveyor asks for it.
  /// None when the entries end first.
  [[nodiscard]] RawDataSearchResult FindString(std::size_t first, const RawDataTextQuery& query,
                                               ProgressScope& progress) const;

 private:
  [[nodiscard]] bool IsShown(const CSurveyFileRecord& record) const;
  void Add(const CSurveyFileRecord& record);
  [[nodiscard]] QString LabelOf(const CSurveyFileRecord& record) const;
  [[nodiscard]] QString PointNameOf(const CSurveyFileRecord& record) const;
  void AddFieldNodes(RawDataNode& node, const CSurveyFileRecord& record) const;
  [[nodiscard]] bool NamesPoint(const RawDataNode& node, const CPointRecord& point) const;
  /// The points, by their metadata records, whose position or elevation comes from the record.
  [[nodiscard]] std::vector<CDbId> PointsPositionedBy(const CSurveyFileRecord& record) const;
  [[nodiscard]] bool MatchesSearchText(const RawDataNode& node, const RawDataTextQuery& query) const;
  /// Adds the path of every entry below the node whose label holds the text, depth first.
  void CollectMatchingEntries(RawDataNode& node, const RawDataTextQuery& query, std::vector<std::size_t>& path,
                              std::vector<std::vector<std::size_t>>& entries) const;
  /// Moves the progress past the entry at `row`; false when the surveyor has stopped the search.
  [[nodiscard]] bool Advance(std::size_t row, ProgressScope& progress) const;

  const CCorvaneDoc& m_document;
  std::vector<std::unique_ptr<RawDataNode>> m_topNodes;
  std::map<CDbId, std::size_t> m_topIndex;
  std::map<CDbId, std::vector<CDbId>> m_notes;  ///< By the record that they are about.
  std::map<CDbId, CDbId> m_residuals;           ///< A calibration's latest residuals, by its coordinate system.
  std::map<CDbId, bool> m_finalShots;           ///< Shown under their repetition or two-ends record only.
  CDbId m_lastRecordId;
};

/// Whether `text` holds `word` as a whole word, at any of its occurrences.
[[nodiscard]] bool ContainsWord(const QString& text, const QString& word, Qt::CaseSensitivity sensitivity);

}  // namespace corvane
