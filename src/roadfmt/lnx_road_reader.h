#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "jobfile/records/road_records.h"
#include "roadfmt/lnx_host.h"
#include "roadfmt/namespace.h"

namespace roadfmt {

/// Reads a road XML file whole into a new road record: name, station interval and scale, the horizontal and vertical
/// alignments, templates, template positioning, superelevation and widening, station equations and additional points.
/// Every problem is a line in `messages` (none: nothing is said). A file that breaks the format is refused: false, and
/// `record` may then hold what was read so far, for the caller to drop. Azimuths are taken as south azimuths when the
/// job counts them from south, as the writer writes them.
[[nodiscard]] bool LnxReadRoadFile(const QString& path, std::unique_ptr<CSurveyFileRecordLnxRoad>& record,
                                   QStringList* messages, const LnxHost& host, bool southAzimuth = false);

/// The product that wrote the road XML file, as its root element names it; empty when the file cannot be read, is no
/// road file or does not say.
[[nodiscard]] QString LnxReadRoadFileProduct(const QString& path);

/// A direction (counter-clockwise from grid east) from an azimuth in degrees, clockwise from grid north or south.
[[nodiscard]] double LnxAzimuthToDirection(double azimuthDegrees, bool southAzimuth);

}  // namespace roadfmt
