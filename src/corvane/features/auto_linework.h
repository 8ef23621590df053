#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "corvane/features/linework_state.h"
#include "corvane/namespace.h"

namespace corvane {

class CJobFileDoc;
class CLocation;
class CKdlData;
class CPointRecord;
class CPolyRecord;

/// One code of a stored point: the library's code, the key as entered (with any string number) and the command.
struct UserCodeAndLineworkCommandPair {
  QString code;
  QString key;
  QString command;
};

/// Draws the lines, arcs and closed figures that coded points ask for, as polylines in the job's record database.
/// The polylines are not written to the job file: they are drawn again from the stored codes. The user-interface
/// thread only.
class CAutoLinework {
 public:
  using Node = CEachOngoingFeature_Processed;

  CAutoLinework(CJobFileDoc& job, const CKdlData* library, OngoingFeaturesList& features)
      : m_job(job), m_library(library), m_features(features) {}

  /// Gives each code of the named point to its feature line, drawing as it goes; nothing for a point not in the job.
  void ProcessPointLinework(const std::vector<UserCodeAndLineworkCommandPair>& entries, const QString& pointName);
  /// Records the point with the feature of its key and, unless `defer`, draws the feature's chain again.
  bool AddPointToOngoingFeature(bool defer, const QString& code, const QString& key, const QString& command,
                                const CDbId& pointId);
  /// Draws every feature from its recorded points, after a job-wide collection of deferred points. The features of the
  /// drawing before, taken with TakeLinework, are taken out of the job one by one, each just before the new feature of
  /// its place is drawn.
  bool RebuildAllLinework(std::vector<std::unique_ptr<CKdlFeatureOnMap>> previous = {});
  /// Empties the list of features and hands them over, with what they drew; their tangent points and centres, and the
  /// points recorded with them, are removed at once.
  [[nodiscard]] std::vector<std::unique_ptr<CKdlFeatureOnMap>> TakeLinework();
  void CreateJoinToPointLines();
  /// Takes the feature's drawn lines, and the tangent points and centres it made, out of the job.
  void ClearFeatureGraphics(CKdlFeatureOnMap& feature);
  /// The same for every feature of the list, which is then emptied.
  void ClearAllLinework();

  /// The first node of the node's chain, whose polyline every later node of the chain is given.
  static Node* FindChainStart(Node& node);
  /// The nodes from this one back to the chain's start, both counted.
  [[nodiscard]] static int CountChainPoints(const Node& node);

  [[nodiscard]] std::uint32_t GetFeatureLineColor(const QString& code) const;
  [[nodiscard]] int GetFeatureLineWeight(const QString& code) const;
  bool SetPolylineLayerByName(CPolyRecord* polyline, const QString& layerName);

 private:
  // A rebuild reads these from the entries of an open `KnownPointPositions`.
  /// The job's point of that id, deleted or not.
  [[nodiscard]] CPointRecord* FindPoint(const CDbId& pointId) const;
  /// The same, unless it is deleted.
  [[nodiscard]] CPointRecord* LivePoint(const CDbId& pointId) const;
  [[nodiscard]] CPointRecord* PointOf(const Node* node) const;
  [[nodiscard]] bool PointExists(const CDbId& pointId) const;
  [[nodiscard]] CPolyRecord* CreateChainPolyline(Node& start, const QString& key);
  [[nodiscard]] CPolyRecord* CreateStyledPolyline(const QString& key);
  void DeletePolyline(CPolyRecord* polyline);
  void RedrawChain(Node& start);
  bool RedrawChainEnd(Node& last);

  // Drawing one node of a chain.
  CPolyRecord* ProcessChainPoint(Node& node, const QString& key);
  CPolyRecord* DrawChainPoint(Node& node, const QString& key);
  void Append(Node* owner, Node* node);
  void AppendArc(Node& owner, CPointRecord& from, const CLocation& centre, CPointRecord& to, bool turnsLeft);
  bool BuildTangentArcFromStart(Node& node);
  bool BuildTangentArcToEnd(Node& node);
  bool BuildTwoTangentCurve(Node& node);
  void BuildFittedArc(Node& node);
  CPointRecord* MakeTemporaryPoint(Node& node, const QString& neighbour, TextId description, const CLocation& location);
  void RemoveTemporaryPoint(Node& node);
  void ReleaseFeature(std::unique_ptr<CKdlFeatureOnMap> feature);

  CJobFileDoc& m_job;
  const CKdlData* m_library;
  OngoingFeaturesList& m_features;
};

}  // namespace corvane
