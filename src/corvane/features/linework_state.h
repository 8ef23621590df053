#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QHash>
#include <QScopedValueRollback>
#include <QSet>
#include <QString>

#include "corvane/core/recycled_blocks.h"
#include "corvane/features/feature_library.h"
#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace corvane {

class CPolyRecord;

/// A point handed to a feature line, as it was given.
struct CEachOngoingFeature_Unprocessed {
  CDbId pointId;
  QString key;
  LineworkAction code = LineworkAction::None;
  QString target;  ///< the point to join to
};

/// One vertex of a chain of coded points. Successor and predecessor link the nodes of one chain. A rebuild of the
/// linework makes its nodes again in the blocks of the old ones.
struct CEachOngoingFeature_Processed : RecycledObject {
  CDbId pointId;
  QString key;
  LineworkAction code = LineworkAction::None;
  QString target;
  bool start = false;  ///< begins a chain
  CEachOngoingFeature_Processed* successor = nullptr;
  CEachOngoingFeature_Processed* predecessor = nullptr;
  CPolyRecord* polyline = nullptr;  ///< the chain's drawing, owned by the job's record database
  QString temporaryPoint;           ///< the tangent point or arc centre this node made
  TextId status{0};                 ///< what the linework screens show for the node
  /// NewArc minus EndOnArc nodes before this one in its chain, counted as the chain is drawn.
  int openArcsBefore = 0;
  /// The segments of the chain's polyline once this node was drawn; -1 before, or when it drew none.
  int drawnSegments = -1;
};

/// A Start that follows a point of an open line begins a figure of its own: the drawing cuts its link to that point,
/// and a close after it goes back to it, whether the chain is drawn point by point or all at once.
[[nodiscard]] inline bool BeginsFigure(const CEachOngoingFeature_Processed& node) {
  return node.start && node.code == LineworkAction::Start;
}

/// A separate two-point line from a JoinToPoint code.
struct CJoinPointsPair {
  QString key;
  QString from;
  QString to;
  CPolyRecord* polyline = nullptr;
};

/// The lines of one feature key (a code with its string number) that coded points have begun.
class CKdlFeatureOnMap {
 public:
  using Node = CEachOngoingFeature_Processed;

  CKdlFeatureOnMap(FeatureType type, QString code, QString key)
      : m_type(type), m_code(std::move(code)), m_key(std::move(key)) {}

  [[nodiscard]] FeatureType GetType() const { return m_type; }
  /// Lines, polygons and codes the library lacks join every point; the points of point features join only between a
  /// code that opens a line and one that ends it. Storing and rebuilding both go by this, so that a job draws the same
  /// when it is opened again.
  [[nodiscard]] bool UsesLineRules() const { return m_type != FeatureType::Point; }
  [[nodiscard]] const QString& GetCode() const { return m_code; }
  [[nodiscard]] const QString& GetKey() const { return m_key; }
  [[nodiscard]] bool IsLineOpen() const { return m_lineOpen; }
  [[nodiscard]] LineworkAction GetLastControlCode() const { return m_lastControlCode; }
  /// 1 after a StartArc, 2 after a NewArc, else 0.
  [[nodiscard]] int GetArcMode() const { return m_arcMode; }
  [[nodiscard]] const std::vector<CEachOngoingFeature_Unprocessed>& Unprocessed() const { return m_unprocessed; }
  [[nodiscard]] const std::vector<std::unique_ptr<Node>>& Nodes() const { return m_nodes; }
  [[nodiscard]] std::vector<CJoinPointsPair>& Joins() { return m_joins; }
  [[nodiscard]] const std::vector<CJoinPointsPair>& Joins() const { return m_joins; }

  void AddPoint(CEachOngoingFeature_Unprocessed point) { m_unprocessed.push_back(std::move(point)); }

  /// Turns the point into a node by the line rules or, for points and codes not in the library, the point rules.
  /// Gives the newest node made, or none. `pointName` names the point for a join.
  Node* ProcessPoint(const CEachOngoingFeature_Unprocessed& point, const QString& pointName, bool lineRules);
  /// Forgets the nodes, joins and open line, to run the recorded points through the rules again.
  void ClearProcessed();
  /// Frees the recorded points, the nodes and the joins, as the feature goes.
  void ReleasePoints();
  /// Frees the recorded points alone, which a drawn feature no longer reads.
  void ReleaseUnprocessed() { m_unprocessed = decltype(m_unprocessed)(); }

 private:
  [[nodiscard]] Node* LastNode() const;
  Node& AppendNode(const CEachOngoingFeature_Unprocessed& point);
  void Link(Node* last, Node& node);
  void AddJoin(const QString& from, const QString& to);
  Node* ProcessByLineRules(const CEachOngoingFeature_Unprocessed& point, const QString& pointName);
  Node* CloseFigure(const CEachOngoingFeature_Unprocessed& point, Node* last);

  FeatureType m_type;
  QString m_code;
  QString m_key;
  std::vector<CEachOngoingFeature_Unprocessed> m_unprocessed;
  std::vector<std::unique_ptr<Node>> m_nodes;
  std::vector<CJoinPointsPair> m_joins;
  bool m_lineOpen = false;
  LineworkAction m_lastControlCode = LineworkAction::None;
  int m_arcMode = 0;
};

/// The open feature lines of the job, one for each feature key seen, and the points that drawn linework takes up.
class OngoingFeaturesList {
 public:
  [[nodiscard]] const std::vector<std::unique_ptr<CKdlFeatureOnMap>>& Features() const { return m_features; }
  /// The feature of the key, trimmed and ignoring case; none before a point of it was given.
  [[nodiscard]] CKdlFeatureOnMap* FindFeature(const QString& key) const;
  CKdlFeatureOnMap& AddFeature(std::unique_ptr<CKdlFeatureOnMap> feature);
  /// Destroys every feature; the polylines stay the job's.
  void Clear();
  /// Empties the list as Clear does, but hands the features over, with what they drew.
  [[nodiscard]] std::vector<std::unique_ptr<CKdlFeatureOnMap>> TakeFeatures();
  /// The same, handing each feature to `release` and then freeing its points and nodes, one feature after another.
  void Clear(const std::function<void(CKdlFeatureOnMap&)>& release);

  void AddUsedPoint(const CDbId& pointId) {
    // Drawing a node adds its point several times over.
    if (pointId && pointId == m_lastUsedPoint) return;
    m_usedPoints.Insert(pointId.GetNumber());
    m_lastUsedPoint = pointId;
  }
  void RemoveUsedPoint(const CDbId& pointId) {
    m_usedPoints.Remove(pointId.GetNumber());
    if (pointId == m_lastUsedPoint) m_lastUsedPoint = {};
  }
  [[nodiscard]] bool LineworkPointListContains(const CDbId& pointId) const {
    return m_usedPoints.Contains(pointId.GetNumber());
  }

  /// The job took a polyline out, as it does with one that lost its last points: the nodes and joins that drew into it
  /// let go of it, so that nothing deletes it again. A feature that takes out its own drawing holds
  /// RemovingOwnPolyline, and lets go of it itself.
  void ForgetPolyline(const CPolyRecord* polyline);
  [[nodiscard]] QScopedValueRollback<bool> RemovingOwnPolyline() { return QScopedValueRollback(m_removingOwn, true); }

  /// Counts the tangent points and arc centres that the nodes of the features have made and not yet removed.
  void CountTemporaryPoint(int change) { m_temporaryPoints += change; }
  [[nodiscard]] int GetTemporaryPointCount() const { return m_temporaryPoints; }

 private:
  /// Record numbers, given out one after another, as one bit each up to a bound, and beyond it in a hash. A rebuild
  /// adds a job's points again in the order of their numbers, which then touches a few bytes for each hundred points.
  class RecordNumberSet {
   public:
    void Insert(std::uint32_t number);
    void Remove(std::uint32_t number);
    [[nodiscard]] bool Contains(std::uint32_t number) const;
    /// Keeps the memory, which the next rebuild fills again.
    void Clear();

   private:
    static constexpr std::uint32_t kBitsPerWord = 64;
    /// 2 MiB of bits at most; a number beyond it is not one of a job that the bits would suit.
    static constexpr std::uint32_t kLargestDenseNumber = 1U << 24;

    std::vector<std::uint64_t> m_words;
    QSet<std::uint32_t> m_sparse;
  };

  [[nodiscard]] static QString KeyOf(const QString& key) { return key.trimmed().toCaseFolded(); }

  std::vector<std::unique_ptr<CKdlFeatureOnMap>> m_features;
  QHash<QString, CKdlFeatureOnMap*> m_featuresByKey;  ///< the first feature of each key, as KeyOf gives it
  /// The same by each spelling of a key that was looked up, so that the points of a key fold it once.
  mutable QHash<QString, CKdlFeatureOnMap*> m_featuresBySpelling;
  /// By the numbers of their records.
  RecordNumberSet m_usedPoints;
  CDbId m_lastUsedPoint;  ///< the point added last, while it is in the set
  int m_temporaryPoints = 0;
  bool m_removingOwn = false;
};

}  // namespace corvane
