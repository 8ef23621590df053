#pragma once

#include <array>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"
#include "jobfile/units.h"

// The choices of the LandXML screens, and how they become the options of the LandXML reader and writer.

namespace corvane {

class CCorvaneDoc;

using jobfile::DistanceUnit;

/// The attribute that names a line made from an alignment or parcel.
enum class XmlNameAttribute { Name = 0, Description = 1 };
/// The point attribute that holds a point's description.
enum class XmlDescriptionAttribute { Code = 0, Description = 1 };

/// What the two pages of the LandXML import choose.
struct XmlImportChoices {
  CDbId pointLayerId;
  /// Otherwise each point goes on the layer that the file gives it.
  bool allPointsOnOneLayer = false;
  /// Reads the file's alignments and parcels.
  bool readSection = true;
  /// Puts the parcels on the section layer.
  bool sectionOnOwnLayer = false;
  CDbId sectionLayerId;
  XmlNameAttribute name = XmlNameAttribute::Name;
  XmlDescriptionAttribute description = XmlDescriptionAttribute::Description;
};

/// The reader's options, in the order it takes them.
struct LandXmlReaderOptions {
  bool allPointsOnOneLayer = false;
  QString pointLayer;
  /// The reader's five section switches, its options 3 to 7; each skips its section when set. The import reads only
  /// the first two sections, the second at the surveyor's choice.
  std::array<bool, 5> skipSections = {false, false, true, true, true};
  bool sectionOnOwnLayer = false;
  QString sectionLayer;
  QString nameAttribute;
  QString descriptionAttribute;
};

/// What the LandXML export page chooses.
struct XmlExportChoices {
  /// The plain lines of the chosen layer are written as parcels.
  bool onlyOneLayer = false;
  CDbId layerId;
  XmlDescriptionAttribute description = XmlDescriptionAttribute::Description;
};

struct LandXmlWriterOptions {
  /// The plain lines of `layer` are written as parcels instead of alignments.
  bool layerFilter = false;
  QString layer;
  QString descriptionAttribute;
  /// 0 metres, 1 US survey feet, 2 international feet.
  int unit = 0;
};

/// The options of the choices, with the chosen layers named as `job` names them.
[[nodiscard]] LandXmlReaderOptions MakeLandXmlReaderOptions(const CCorvaneDoc& job, const XmlImportChoices& choices);
[[nodiscard]] LandXmlWriterOptions MakeLandXmlWriterOptions(const CCorvaneDoc& job, const XmlExportChoices& choices,
                                                            DistanceUnit unit);

/// Whether XML files can be read here; tells the surveyor when not. Run before any XML file is read.
[[nodiscard]] bool IsXmlDomAvailable();

}  // namespace corvane
