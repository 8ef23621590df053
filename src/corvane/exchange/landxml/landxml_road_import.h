#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QStringList>

#include "corvane/namespace.h"
#include "jobfile/records/road_records.h"

namespace corvane {

class CLandXMLAlignment;
class CRoadRecord;

/// The roads of a LandXML alignment that carries cross sections: its horizontal and vertical alignment and station
/// equations as road-XML elements, and one road for each cross-section surface name, whose templates are the cross
/// sections' point lists about the centre line. Lengths are the file's times the unit factor; directions are counter-
/// clockwise from grid east; grades in the vertical elements are per cent. Problems go to the caller's log.
class LandXmlRoadBuilder {
 public:
  /// The roads of the alignment, by surface name, in the order in which the names first appear.
  using Roads = std::vector<std::pair<QString, std::unique_ptr<CSurveyFileRecordLnxRoad>>>;

  LandXmlRoadBuilder(double unitFactor, QStringList& log) : m_factor(unitFactor), m_log(log) {}

  struct Horizontal {
    std::vector<CSurveyFileLnxHorzAlignSeg> elements;
    double startStation = 0.0;
    double endStation = 0.0;
    LnxCoordinate startPoint;
    LnxSpiralType spiralType = LnxSpiralType::Clothoid;
    /// Why the elements would give the road other stations than the file's, as a loop whose length its ends deny.
    QStringList problems;
  };
  [[nodiscard]] Horizontal BuildRoadHorizontal(const CLandXMLAlignment& alignment) const;
  /// False when a circular vertical curve cannot be placed, or a component cannot be read.
  [[nodiscard]] bool BuildRoadVertical(const CLandXMLAlignment& alignment,
                                       std::vector<CSurveyFileLnxVertAlignSeg>& elements) const;
  [[nodiscard]] std::vector<CSurveyFileLnxStationEquation> BuildStationEquations(
      const CLandXMLAlignment& alignment) const;
  /// The templates and their applications of each road, against `model`'s profile. False when the alignment has not
  /// exactly one set of cross sections, or a cross section has no point on the centre line. `warning` is raised
  /// when the centre of the templates leaves the profile.
  [[nodiscard]] bool BuildRoadTemplates(Roads& roads, const CLandXMLAlignment& alignment, bool& warning,
                                        const CRoadRecord& model) const;

 private:
  /// Whether a vertical curve reaches past its neighbour, which it names in the log.
  [[nodiscard]] bool HasOverlappingCurves(const std::vector<CSurveyFileLnxVertAlignSeg>& elements) const;

  double m_factor;
  QStringList& m_log;
};

/// Puts the alignment's elements and the road's name into the record; with a template name, the road is named after
/// both.
void FillRoadRecord(CSurveyFileRecordLnxRoad& record, const QString& name, const QString& templateName,
                    const LandXmlRoadBuilder::Horizontal& horizontal,
                    const std::vector<CSurveyFileLnxVertAlignSeg>& vertical,
                    const std::vector<CSurveyFileLnxStationEquation>& equations);

}  // namespace corvane
