#pragma once

#include "corvane/jobdata/builders/new_keyin_point.h"

namespace corvane {

/// A computed point. Its prompts and its layer start as the settings for computed points have them; the job document
/// prompts for it and stores it, by default as a construction point.
class CNewCogoPoint : public CNewKeyinPoint {
 public:
  explicit CNewCogoPoint(const CJobFileDoc& job, QString name = {}, QString description = {},
                         const CLocation& location = CLocation::InitNull());

  void SetDefaults() override { *this = CNewCogoPoint(GetJob()); }
};

/// A computed point whose name, description and layer are asked for, whatever the settings say.
class CNewCogoPointPromptAll : public CNewCogoPoint {
 public:
  explicit CNewCogoPointPromptAll(const CJobFileDoc& job, QString name = {}, QString description = {},
                                  const CLocation& location = CLocation::InitNull());

  void SetDefaults() override { *this = CNewCogoPointPromptAll(GetJob()); }

  QString m_promptTitle;
};

/// A point computed from another by direction and distance. The job document computes `m_location`, and stores the
/// point if asked to.
class CNewPointInDirection : public CNewRecordData {
 public:
  explicit CNewPointInDirection(const CJobFileDoc& job, QString name = {}, QString description = {});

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
