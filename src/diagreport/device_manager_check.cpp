#include <vector>

#include <QFileInfo>

#include "diagreport/check_context.h"
#include "diagreport/driver_files.h"
#include "diagreport/report_text.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

/// One device driver: its classes, the device types that it must be registered for, and its property pages.
struct DeviceDriver {
  QString title;
  std::vector<QString> progIds;
  std::vector<QString> deviceTypes;
  std::vector<QString> propertyPages;
  /// The newer driver of a v1.x driver is not checked when that one is installed.
  QString olderProgId;
  /// The libraries that the driver works with.
  DriverFiles files = DriverFiles::None;
};

struct DeviceManagerProduct {
  QString productId = QStringLiteral("Morwick.DeviceManager");
  QString title = QStringLiteral("Morwick Device Manager");
  std::vector<DeviceDriver> olderComponents{
      {QStringLiteral("Device Manager Selection Dialog (v1.x)"), {QStringLiteral("Morwick.DeviceManager.Selection.1")}},
      {QStringLiteral("Total Station Driver (v1.x)"),
       {QStringLiteral("Morwick.Device.TotalStation.1")},
       {QStringLiteral("Total Station")}},
  };
  std::vector<DeviceDriver> landSurveyDrivers{
      {QStringLiteral("   Total Station Driver (v2.x)"),
       {QStringLiteral("Morwick.Device.TotalStation.2")},
       {QStringLiteral("Total Station")},
       {QStringLiteral("Morwick.Device.TotalStation.PropertyPage")},
       QStringLiteral("Morwick.Device.TotalStation.1"),
       DriverFiles::Communications},
      {QStringLiteral("   GNSS Receiver Driver"),
       {QStringLiteral("Morwick.Device.GnssReceiver")},
       {QStringLiteral("GNSS Receiver")},
       {QStringLiteral("Morwick.Device.GnssReceiver.PropertyPage")},
       {},
       DriverFiles::Support},
      {QStringLiteral("   Data Collector Driver"),
       {QStringLiteral("Morwick.Device.DataCollector")},
       {QStringLiteral("Data Collector")},
       {},
       {},
       DriverFiles::Converter},
  };
  std::vector<DeviceDriver> gisDrivers{
      {QStringLiteral("   GIS Data Logger Driver"),
       {QStringLiteral("Morwick.Device.GisLogger")},
       {QStringLiteral("GIS Data Logger")},
       {},
       {},
       DriverFiles::FileTransfer},
  };
  /// The device manager's settings of the user, a key for each device.
  QString userKey = QStringLiteral("Software\\Morwick\\Device Manager");
  /// The GIS office product's settings, which name the driver of each of its device numbers.
  QString gisOfficeKey = QStringLiteral("Software\\Morwick\\GIS Office\\Devices");
  std::vector<std::pair<QString, QString>> gisDeviceNumbers{
      {"2", "Morwick.Device.GisLogger"}, {"4", "Morwick.Device.GnssReceiver"},  {"7", "Morwick.Device.DataCollector"},
      {"9", "Morwick.Device.GisLogger"}, {"11", "Morwick.Device.GnssReceiver"}, {"14", "Morwick.Device.DataCollector"},
  };
};

const DeviceManagerProduct& Product() {
  static const DeviceManagerProduct product;
  return product;
}

QString ShortForm(const QString& path) {
  return QFileInfo(path).canonicalFilePath();
}

QString AppPathConsistency(const QString& registered) {
  const QString name = registered.section('/', -1);
  const QString appPath = GetAppPath(name);
  if (appPath.isEmpty()) return QStringLiteral(" App Path is not defined (OK if v2.1 or earlier)\r\n");
  const QString registeredShort = ShortForm(registered);
  const QString appPathShort = ShortForm(appPath);
  QString text;
  if (registeredShort.isEmpty()) text += " GetShortPathName failed for \"" + registered + "\"\r\n";
  if (appPathShort.isEmpty()) text += " GetShortPathName failed for \"" + appPath + "\"\r\n";
  if (registeredShort.isEmpty() || appPathShort.isEmpty()) return text;
  if (registeredShort.compare(appPathShort, Qt::CaseInsensitive) != 0) {
    text += " App Path does not match component registration\r\n  Expected: " + registered + "\r\n  Found: " + appPath +
            "\"\r\n";
  }
  return text + " App Path = \"" + GetAppPath(name, kAppPathFolderValue) + "\"\r\n";
}

}  // namespace

QString CheckDeviceTypeRegistration(CCheckContext& check, const QString& progId, const QString& deviceType) {
  QString classId;
  if (Failed(ClassIdFromProgramId(progId, classId))) return {};
  return CheckClassesRootValue(Product().productId + "\\DeviceTypes", deviceType, ClassIdText(classId),
                               check.IsVerbose());
}

QString CheckDriverRegistrations(CCheckContext& check) {
  QString text;
  for (const auto& [valueName, progId] : Product().gisDeviceNumbers) {
    QString classId;
    if (Failed(ClassIdFromProgramId(progId, classId))) continue;
    text += CheckRegistryValue(RegistryRoot::LocalMachine, Product().gisOfficeKey, valueName, ClassIdText(classId),
                               check.IsVerbose());
  }
  return text;
}

namespace {

QString CheckDriver(CCheckContext& check, const DeviceDriver& driver) {
  QString text = check.CheckProgIdList(driver.title, driver.progIds, true);
  if (Failed(check.LastResult())) return text;
  // The driver's own file, before its property pages name theirs.
  const QString driverFile = check.ExpectedServerPath();
  for (const QString& deviceType : driver.deviceTypes) {
    text += CheckDeviceTypeRegistration(check, driver.progIds.front(), deviceType);
  }
  if (!driver.propertyPages.empty()) text += check.CheckProgIdList({}, driver.propertyPages, false);
  if (driver.files != DriverFiles::None && !driverFile.isEmpty()) {
    text += CheckDriverFiles(driver.files, driverFile, Product().userKey + '\\' + driver.progIds.front());
  }
  return text;
}

QString CheckDriverGroup(CCheckContext& check, const std::vector<DeviceDriver>& drivers,
                         const std::vector<QString>& olderFound, bool registrationsBeforeLast) {
  QString text;
  for (std::size_t index = 0; index < drivers.size(); ++index) {
    if (check.IsCancelled()) break;
    const DeviceDriver& driver = drivers[index];
    if (registrationsBeforeLast && index + 1 == drivers.size()) text += CheckDriverRegistrations(check);
    if (!driver.olderProgId.isEmpty() && std::ranges::find(olderFound, driver.olderProgId) != olderFound.end()) {
      text += driver.title + "\r\n is not installed\r\n";
      continue;
    }
    text += CheckDriver(check, driver);
  }
  return text;
}

}  // namespace

QString CheckDeviceManager(CCheckContext& check) {
  const DeviceManagerProduct& product = Product();
  if (OpenKey(RegistryRoot::ClassesRoot, product.productId) != 0) return product.title + "\r\n is not installed\r\n";
  QString text = check.CheckLocalServerProgId(product.title, product.productId);
  if (!check.ExpectedServerPath().isEmpty()) text += AppPathConsistency(check.ExpectedServerPath());
  text += kLineEnd;

  std::vector<QString> olderFound;
  for (const DeviceDriver& component : product.olderComponents) {
    if (check.CopyCancel()) break;
    const QString checked = CheckDriver(check, component);
    text += checked;
    if (!Failed(check.LastResult())) olderFound.push_back(component.progIds.front());
  }
  text += "\r\n  Land Survey Devices\r\n" + CheckDriverGroup(check, product.landSurveyDrivers, olderFound, false);
  text += "\r\n  GIS Devices\r\n" + CheckDriverGroup(check, product.gisDrivers, olderFound, true);
  return text + kLineEnd;
}

}  // namespace diagreport
