#pragma once

#include "corvane/jobdata/builders/new_keyin_point.h"

namespace corvane {

/// A computed point. Its prompts and its layer start as the settings for computed points have them.
class CNewCogoPoint : public CNewKeyinPoint {
 public:
  explicit CNewCogoPoint(QString name = {}, QString description = {},
                         const CLocation& location = CLocation::InitNull());

  void SetDefaults() override { *this = CNewCogoPoint(); }
  /// Shows the point prompt when m_prompts needs one, and takes the answers. False when the surveyor cancels.
  [[nodiscard]] virtual bool PromptForPointData();

  /// Stores the point as a construction point.
  CPointRecord* Store() override { return StoreWithMethod(PointClassification::Construction); }
  /// The next name proposed follows this one, unless this is the GNSS companion of another point.
  CPointRecord* StoreWithMethod(PointClassification classification);
};

/// A computed point whose name, description and layer are asked for, whatever the settings say.
class CNewCogoPointPromptAll : public CNewCogoPoint {
 public:
  explicit CNewCogoPointPromptAll(QString name = {}, QString description = {},
                                  const CLocation& location = CLocation::InitNull());

  void SetDefaults() override { *this = CNewCogoPointPromptAll(); }
  bool PromptForPointData() override;

  QString m_promptTitle;
};

/// A point computed from another by direction and distance.
class CNewPointInDirection : public CNewRecordData {
 public:
  explicit CNewPointInDirection(QString name = {}, QString description = {});

  /// Computes `m_location`, and stores the point, if asked to, in the place of one that has its name.
  [[nodiscard]] bool Store();

  bool m_storePoint = true;  ///< otherwise only `m_location` is computed
  const CPointRecord* m_sourcePoint = nullptr;
  double m_azimuth = kUnset;
  double m_horizontalDistance = kUnset;
  double m_vdElevation = kUnset;
  bool m_isElevation = false;                    ///< `m_vdElevation` is the new elevation, not a vertical distance
  CLocation m_location = CLocation::InitNull();  ///< written by the document
};

/// Whether the location has a grid position; if not, tells the surveyor that the named point has no coordinates.
[[nodiscard]] bool CheckPointHasPosition(const CLocation& location, const QString& pointName);

}  // namespace corvane
