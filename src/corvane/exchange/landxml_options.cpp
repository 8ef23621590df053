/*
 * Turns the choices of the LandXML screens into plain values for the reader and writer: layer ids
 * become names looked up in the job, enums become attribute names or unit numbers. Each conversion
 * fills a fresh options struct and keeps no state. The parser check is independent of both.
 */
#include "corvane/exchange/landxml_options.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/layer_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/xml/xml_reader.h"
#include "jobfile/units.h"

namespace corvane {
namespace {

constexpr TextId kXmlUnusable{3634};

QString LayerName(const CCorvaneDoc& job, const CDbId& id) {
  return job.GetLayerDatabase().GetLayerName(id);
}

QString AttributeName(XmlDescriptionAttribute attribute) {
  return attribute == XmlDescriptionAttribute::Description ? "desc" : "code";
}

/// The writer numbers US survey feet before international feet.
int WriterUnit(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::Metres:
      return 0;
    case DistanceUnit::UsSurveyFeet:
      return 1;
    case DistanceUnit::InternationalFeet:
      return 2;
  }
  // A value outside the three enumerators ends up here and is written as metres, so a new unit
  // needs its own case above.
  return 0;
}

}  // namespace

LandXmlReaderOptions MakeLandXmlReaderOptions(const CCorvaneDoc& job, const XmlImportChoices& choices) {
  LandXmlReaderOptions options;
  options.allPointsOnOneLayer = choices.allPointsOnOneLayer;
  if (choices.allPointsOnOneLayer) options.pointLayer = LayerName(job, choices.pointLayerId);
  // The switch means skip, hence the negation: readSection true stores false. The other four
  // entries keep their defaults.
  options.skipSections[1] = !choices.readSection;
  options.sectionOnOwnLayer = choices.sectionOnOwnLayer;
  if (choices.sectionOnOwnLayer) options.sectionLayer = LayerName(job, choices.sectionLayerId);
  options.nameAttribute = choices.name == XmlNameAttribute::Description ? "desc" : "name";
  options.descriptionAttribute = AttributeName(choices.description);
  return options;
}

LandXmlWriterOptions MakeLandXmlWriterOptions(const CCorvaneDoc& job, const XmlExportChoices& choices,
                                              DistanceUnit unit) {
  LandXmlWriterOptions options;
  options.layerFilter = choices.onlyOneLayer;
  // The name is taken now, so renaming the layer later does not reach these options. Without the
  // filter it stays empty.
  if (choices.onlyOneLayer) options.layer = LayerName(job, choices.layerId);
  options.descriptionAttribute = AttributeName(choices.description);
  options.unit = WriterUnit(unit);
  return options;
}

bool IsXmlDomAvailable() {
  // The parser is linked in, so this only fails when it cannot build the smallest document.
  framework::XmlDocument document;
  // The root is asked for only after a successful parse.
  if (document.Parse(R"(<?xml version="1.0"?><DOM version="1.0"/>)") && document.GetRoot()) return true;
  MessageBoxTextType(LoadResourceString(kXmlUnusable), MessageStyle::Error);
  return false;
}

}  // namespace corvane
