/*
 * Builds the shared components section of the report by checking lists of program identifiers and
 * two shell extensions. AppendSharedComponents makes a SharedComponentsSection, whose Run works
 * through a fixed list of entries and adds their texts until one of them is cancelled. List and
 * Single share one check context, and the entry for version 2.0 of the database component leaves
 * its version and server path for the site calibration and ZCF entries that follow. Routines
 * started through Fresh get a context of their own. CheckShellExtension, a member of that context
 * class, works from the ShellExtension tables.
 */
#include <functional>
#include <memory>
#include <vector>

#include "diagreport/check_context.h"
#include "diagreport/report_text.h"
#include "diagreport/sections.h"

namespace diagreport {

/// A file-type extension of the desktop: its program identifier, class, and the keys that tie it to its file type.
struct ShellExtension {
  const char* title;
  // Also the key under the classes root whose presence decides whether the extension counts as
  // installed.
  const char* progId;
  const char* classId;
  // CheckShellExtension takes the first key before the file type and the last key after it, so the
  // list must not be empty. A single key would be checked twice, and keys between the two would
  // not be checked.
  std::vector<QString> handlerKeys;
  /// The file type's extension and the type it must name; none for an extension that is not checked that way.
  const char* extension = nullptr;
  // Read only when extension is set, so the two are given together or both left null.
  const char* fileType = nullptr;
};

namespace {

// The trailing dot belongs to the prefix, because names are appended to it directly: with
// "ZCFFile" it gives "Morwick.CoordinateSystemDatabase.ZCFFile".
constexpr char kCoordinateSystemDatabase[] = "Morwick.CoordinateSystemDatabase.";

// Keeps the order of the names, which is the order in which the identifiers are handed to the
// check.
std::vector<QString> Prefixed(const char* prefix, std::initializer_list<const char*> names) {
  std::vector<QString> ids;
  for (const char* name : names) ids.push_back(QString::fromLatin1(prefix) + name);
  return ids;
}

// The list is built at the first call and kept until the program ends, so the returned reference
// stays valid. The language lets one thread alone initialise such a static, and the report is
// built on a worker thread. The two lists below work the same way.
const std::vector<QString>& OlderConverters() {
  static const std::vector<QString> ids =
      Prefixed("Morwick.Core.", {"AngleConverter", "AzimuthConverter", "DateTimeConverter", "IntegerConverter",
                                 "LatitudeConverter", "LengthConverter", "LongitudeConverter", "RealConverter"});
  return ids;
}

const std::vector<QString>& Converters() {
  static const std::vector<QString> ids = Prefixed(
      "Morwick.Core.Converter.", {"Angle", "Area", "Azimuth", "DateTime", "Duration", "Enum", "GPSDateTime", "Integer",
                                  "Latitude", "Length", "Longitude", "Real", "Speed", "Stationing"});
  return ids;
}

/// The record classes of the coordinate-system database component.
const std::vector<QString>& DatabaseClasses() {
  static const std::vector<QString> ids =
      Prefixed(kCoordinateSystemDatabase, {"Database",
                                           "WorkAreaDatabase",
                                           "EllipsoidRecord",
                                           "MolodenskyDatumRecord",
                                           "MultipleRegressionDatumRecord",
                                           "SevenParameterDatumRecord",
                                           "GridDatumRecord",
                                           "GridGeoidRecord",
                                           "ConstantSeparationGeoidRecord",
                                           "SiteCalibratedGeoidRecord",
                                           "AlbersEqualAreaConicZoneRecord",
                                           "CassiniZoneRecord",
                                           "KrovakZoneRecord",
                                           "LambertConformalConicOneParallelZoneRecord",
                                           "LambertConformalConicTwoParallelZoneRecord",
                                           "MercatorZoneRecord",
                                           "NewZealandMapGridZoneRecord",
                                           "ObliqueConformalConicZoneRecord",
                                           "ObliqueConformalCylindricalZoneRecord",
                                           "ObliqueMercatorAzimuthZoneRecord",
                                           "ObliqueMercatorTwoPointsZoneRecord",
                                           "ObliqueStereographicZoneRecord",
                                           "DoubleStereographicZoneRecord",
                                           "PlaneZoneRecord",
                                           "StereographicZoneRecord",
                                           "RDStereographicZoneRecord",
                                           "TransverseMercatorZoneRecord",
                                           "UnitedKingdomNationalGridZoneRecord",
                                           "DenmarkZoneRecord",
                                           "HungarianEOVZoneRecord",
                                           "GridProjectionZoneRecord",
                                           "ZoneGroupRecord",
                                           "ZoneBasedSiteRecord",
                                           "DirectCalibratedSiteRecord",
                                           "CSIB"});
  return ids;
}

// These texts depend on a compile-time constant only, so their initialisation does not rely on the
// order in which other globals are set up.
const QString kCalibrationPointPair = QString(kCoordinateSystemDatabase) + "CalibrationPointPair";
const QString kZcfFile = QString(kCoordinateSystemDatabase) + "ZCFFile";
// Checked beside kZcfFile, and only when the database version reaches the limit below.
const QString kOldZcfFile = QStringLiteral("Morwick.VARNU.ZCFFile");
/// From this version on, the database component serves the calibration pair and file classes itself.
constexpr double kDatabaseServesMovedClasses = 2.4;

// The class identifier also ends both handler keys, one under the program identifier and one under
// the file type that ".DC" must name. A change to it has to be made in all three places.
const ShellExtension kDataCollectorExtension{
    "DC File Shell Extension",
    "Morwick.DataCollectorFile.1",
    "{27416B75-879E-11D1-B0ED-00E0290E444B}",
    {"Morwick.DataCollectorFile.1\\ShellEx\\PropertySheetHandlers\\{27416B75-879E-11D1-B0ED-00E0290E444B}",
     "dcfile\\ShellEx\\PropertySheetHandlers\\{27416B75-879E-11D1-B0ED-00E0290E444B}"},
    ".DC",
    "dcfile"};

// Leaves extension and fileType null, so the file type is not compared. Its last key lies directly
// under ".T00" instead of under a file type.
const ShellExtension kRawDataExtension{
    "T00 File Shell Extension",
    "Morwick.T00FileContextMenu.1",
    "{D6B4E769-5C4B-4C27-B3D1-050CF8209712}",
    {"Morwick.T00FileContextMenu.1\\ContextMenuHandlers\\{D6B4E769-5C4B-4C27-B3D1-050CF8209712}",
     ".T00\\ShellEx\\ContextMenuHandlers\\{D6B4E769-5C4B-4C27-B3D1-050CF8209712}"}};

/// The shared components in the order of the report.
class SharedComponentsSection {
 public:
  explicit SharedComponentsSection(const CReportBuilder& report) : m_report(report), m_main(report) {}

  // Cancellation is looked at after each entry, so the text of the entry in which it came is still
  // part of the result. The caller learns from the flag that the section may be incomplete.
  QString Run(bool& cancelled) {
    m_text = QStringLiteral("\r\nShared Components\r\n================\r\n");
    // Nothing is checked while this list is built; each closure runs when the loop reaches it. The
    // order matters beyond the layout: the version 2.0 database entry must come before
    // SiteCalibration and ZcfFileSupport, which read what it stores.
    const std::vector<std::function<void()>> entries{
        [this] { List("Converter Component (v1.0)", OlderConverters()); },
        [this] { List("Converter Component (v2.0)", Converters()); },
        [this] { List("Import Component (v1.0)", {"Morwick.Import.ImportManager"}); },
        [this] {
          List("Embedding Component (v1.0)",
               {"Morwick.Embedding.Document", "Morwick.Embedding.View", "Morwick.Embedding.Item"});
        },
        [this] {
          List("Geodetic Component (v1.0)",
               {"Morwick.Geodetic.CoordinateTransformer", "Morwick.Geodetic.Geometry", "Morwick.Geodetic.Ellipsoid"});
        },
        [this] {
          List("Geodetic Component (v2.0)",
               {"Morwick.Core.Geodetic.CoordinateTransformer", "Morwick.Core.Geodetic.CoordinateGeometry",
                "Morwick.Core.Geodetic.Ellipsoid"});
        },
        [this] {
          List("Coordinate System Database Component (v1.0)", Prefixed("Morwick.VARNU.", {"Database", "Record"}));
        },
        [this] {
          List("Coordinate System Database Component (v2.0)", DatabaseClasses());
          // Read straight after the list, before a later entry uses m_main for another component.
          m_databaseVersion = m_main.ComponentVersion();
          m_databaseServer = m_main.ExpectedServerPath();
        },
        [this] { SiteCalibration(); },
        [this] { List("Projection Grid Component", {"Morwick.ProjectionGridGenerator.ShiftGridFile"}); },
        [this] { ZcfFileSupport(); },
        [this] { List("ZCX File Support", {QString(kCoordinateSystemDatabase) + "ZCXFile"}); },
        [this] { List("Coordinate System Report Component", {"Morwick.CoordinateSystemReport.Report"}); },
        [this] { Fresh(CheckDataCollectorShellExtension); },
        [this] { Fresh(CheckRawDataShellExtension); },
        [this] { Single("Globe (v1.0)", "Morwick.Core.Globe"); },
        [this] { Fresh([](CCheckContext& check) { return check.CheckCoordinateSystemComponents(); }); },
        [this] { Single("Coordinate System Add Wizard", "Morwick.CSSel.AddWizard"); },
        [this] { Fresh([](CCheckContext& check) { return CheckDeviceManager(check); }); },
        [this] { Fresh([](CCheckContext& check) { return check.CheckDataTransferApplication(); }); },
    };
    for (const auto& entry : entries) {
      entry();
      if (m_cancelled) break;
    }
    cancelled = m_cancelled;
    return m_text;
  }

 private:
  // The flag is overwritten, not combined with its former value. That is enough because Run stops
  // at the first entry that leaves it true.
  void List(const QString& title, const std::vector<QString>& progIds) {
    m_text += m_main.CheckProgIdList(title, progIds, true) + kLineEnd;
    m_cancelled = m_main.IsCancelled();
  }

  void Single(const QString& title, const QString& progId) {
    m_text += m_main.CheckProgId(title, progId) + kLineEnd;
    m_cancelled = m_main.IsCancelled();
  }

  /// A routine of its own runs in a context of its own.
  void Fresh(const std::function<QString(CCheckContext&)>& routine) {
    // What the routine leaves in its context, such as the last result that CheckShellExtension
    // sets, ends with this object and does not reach m_main.
    CCheckContext context(m_report);
    m_text += routine(context);
    m_cancelled = context.IsCancelled();
  }

  void SiteCalibration() {
    // The expected server has to be registered before List runs the check. Version 2.4 itself
    // meets the limit; 2.3 does not, and neither does the initial 0.
    if (m_databaseVersion >= kDatabaseServesMovedClasses)
      m_main.AddExpectedServer(kCalibrationPointPair, m_databaseServer);
    List("Site Calibration Component", {kCalibrationPointPair, "Morwick.SiteCalibration.Calibration",
                                        "Morwick.SiteCalibration.PointList", "Morwick.SiteCalibration.Solver"});
    // m_main serves later entries too, so the expectation must not outlive this list.
    m_main.ClearExpectedServers();
  }

  void ZcfFileSupport() {
    // From version 2.4 on, both identifiers are listed and the database's server is expected for
    // kZcfFile. Below it, kOldZcfFile is left out and no server is registered.
    if (m_databaseVersion >= kDatabaseServesMovedClasses) {
      m_main.AddExpectedServer(kZcfFile, m_databaseServer);
      List("ZCF File Support", {kZcfFile, kOldZcfFile});
      m_main.ClearExpectedServers();
    } else {
      List("ZCF File Support", {kZcfFile});
    }
  }

  // Needed to make the contexts in Fresh. It is only a reference, so the builder must outlive the
  // section, which exists for the one call in AppendSharedComponents.
  const CReportBuilder& m_report;
  CCheckContext m_main;
  QString m_text;
  bool m_cancelled = false;
  // Stays 0 until the version 2.0 database entry has run, which keeps both comparisons with the
  // limit false.
  double m_databaseVersion = 0;
  QString m_databaseServer;
};

}  // namespace

// A missing program identifier ends the check with a short note. Otherwise the class is checked
// first, and the handler keys and file type follow only if that did not fail.
QString CCheckContext::CheckShellExtension(const ShellExtension& extension) {
  // A context can be used for several checks, so the state of an earlier one is cleared; the test
  // after CheckComClass must speak for this extension alone.
  m_lastResult = kOk;
  m_expectedServerPath.clear();
  const QString title = QString::fromLatin1(extension.title);
  const QString progId = QString::fromLatin1(extension.progId);
  if (const auto error = OpenKey(RegistryRoot::ClassesRoot, progId); error != 0) {
    return title + "\r\n is not installed\r\n\r\n";
  }
  QString text = title + kLineEnd;
  bool redirected = false;
  text += CheckComClass(ClassIdText(extension.classId), progId, redirected);
  if (!Failed(m_lastResult)) {
    text += CheckClassesRootKey(extension.handlerKeys.front(), m_verbose);
    // For the data collector this asks that ".DC" names "dcfile". It stands between the two keys,
    // so the report shows that link before the handler key under "dcfile".
    if (extension.extension) {
      text += CheckClassesRootValue(extension.extension, {}, extension.fileType, m_verbose);
    }
    text += CheckClassesRootKey(extension.handlerKeys.back(), m_verbose);
  }
  return text + kLineEnd;
}

QString CheckDataCollectorShellExtension(CCheckContext& check) {
  return check.CheckShellExtension(kDataCollectorExtension);
}

QString CheckRawDataShellExtension(CCheckContext& check) {
  return check.CheckShellExtension(kRawDataExtension);
}

QString AppendSharedComponents(const CReportBuilder& report, bool& cancelled) {
  // The section is a temporary that is gone once Run has returned its text. After a cancellation
  // that text holds the entries reached so far.
  return SharedComponentsSection(report).Run(cancelled);
}

}  // namespace diagreport
