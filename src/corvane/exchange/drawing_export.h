#pragma once

#include <QString>
#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;

class CSelection;

/// How points are drawn. The sizes are in the job's distance unit, as the drawing is.
struct DrawingExportOptions {
  /// Each point as an insert of the name block, labelled with its name, in place of a plain point.
  bool nameBlocks = false;
  /// A second label, below the name, with the point's feature codes.
  bool descriptions = false;
  double textHeight = 0;
  double lineSpacing = 0;
};

enum class DrawingExportResult { Written, CannotOpen, Failed, Cancelled };

/// The name of the block that labels points, and its attributes' tags.
inline constexpr QStringView kPointNameBlock = u"POINTNAMEBLOCK";
inline constexpr QStringView kPointNumberTag = u"POINT_NUMBER";
inline constexpr QStringView kDescriptionTag = u"DESCRIPTION";

/// Writes the selection's points and lines of `job` as a drawing, with x the easting, y the northing and z the
/// elevation, in the job's distance unit. Lines keep their arcs, and spirals become 20 chords. Progress shows, and the
/// surveyor may cancel. The file at `path` is replaced only by a complete drawing: after a failure or a cancel it is as
/// it was. Tells the surveyor nothing: `linesLeftOut` learns the names of the lines that run through a point without a
/// north and east or off the earth, `pointsLeftOut` those of the points off the earth and `pointsWithoutPlace` those of
/// the points without a north and an east, which are not drawn.
[[nodiscard]] DrawingExportResult WriteDrawingFile(const CCorvaneDoc& job, const QString& path,
                                                   const CSelection& selection, const DrawingExportOptions& options,
                                                   QStringList* linesLeftOut = nullptr,
                                                   QStringList* pointsLeftOut = nullptr,
                                                   QStringList* pointsWithoutPlace = nullptr);

}  // namespace corvane
