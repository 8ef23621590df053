#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "corvane/surfaces/dtm_triangle.h"

// A job surface as a LandXML 1.0 file: its distinct corners as numbered points, its triangles as faces that name them.

namespace corvane {

class CDtm;

/// The distinct corners of a surface, in ascending order of northing, then easting.
class CSortedPnt {
 public:
  enum class Insertion { Added = 1, AlreadyListed = 0, OtherElevation = -1 };

  /// Inserts the corner in its place. A corner whose position is listed is not added again; one whose position is
  /// listed with another elevation is refused.
  Insertion InsertSorted(const DtmVertex& corner);
  /// The number of a corner, counted from 1 in list order; 0 when the list does not hold it.
  [[nodiscard]] int GetVertexId(const DtmVertex& corner) const;
  [[nodiscard]] const std::vector<DtmVertex>& Points() const { return m_points; }
  [[nodiscard]] bool IsEmpty() const { return m_points.empty(); }

 private:
  std::vector<DtmVertex> m_points;
};

/// The face lines of a file, shortest first, each once.
class CSortedFaces {
 public:
  /// False when an equal line is listed.
  bool AddFaceLine(const QString& line);
  [[nodiscard]] const QStringList& Lines() const { return m_lines; }

 private:
  QStringList m_lines;
};

/// The corners of a surface with its highest and lowest elevation.
struct SurfaceCorners {
  CSortedPnt points;
  double highest = 0;
  double lowest = 0;
};

/// False when two corners stand at one position with different elevations, which a file cannot name apart.
bool CollectVertices(const CDtm& surface, SurfaceCorners& corners);

/// The file name that an export offers: the job's file name and the surface's name, each without its extension.
[[nodiscard]] QString SurfaceExportFileName(const QString& jobPath, const QString& surfaceName);

/// The text of the file, in the code page, with CR LF line ends; empty when a corner of a triangle is not listed.
/// The file's date is the job file's creation time, or now when the job file cannot be looked at.
[[nodiscard]] QByteArray LandXmlSurfaceText(const CDtm& surface, const SurfaceCorners& corners, const QString& jobPath,
                                            int codePage);

enum class SurfaceFileWrite {
  Written,
  NotCreated,  ///< No file could be made there, or the surface gives none.
  NotWritten,  ///< The file could not be written whole, as on a full card.
};

/// Writes the file whole, or leaves whatever stood at the path.
[[nodiscard]] SurfaceFileWrite WriteLandXml(const QString& path, const CDtm& surface, const SurfaceCorners& corners,
                                            const QString& jobPath);

}  // namespace corvane
