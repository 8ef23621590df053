#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>

#include "diagreport/file_version.h"
#include "diagreport/language_names.h"
#include "diagreport/report_text.h"
#include "diagreport/sections.h"
#include "platform/ports/port_table.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

/// The processor families that the report names, by the system's code of the architecture.
enum class Architecture { Intel = 0, Mips = 1, Alpha = 2, PowerPc = 3, Other = -1 };

Architecture ThisArchitecture() {
  const QString name = QSysInfo::currentCpuArchitecture();
  if (name == "i386") return Architecture::Intel;
  if (name.startsWith("mips")) return Architecture::Mips;
  if (name == "alpha") return Architecture::Alpha;
  if (name.startsWith("power")) return Architecture::PowerPc;
  return Architecture::Other;
}

QString ArchitectureName(Architecture architecture) {
  switch (architecture) {
    case Architecture::Intel:
      return QStringLiteral("Intel");
    case Architecture::Mips:
      return QStringLiteral("MIPS");
    case Architecture::Alpha:
      return QStringLiteral("Alpha");
    case Architecture::PowerPc:
      return QStringLiteral("PPC");
    case Architecture::Other:
      break;
  }
  return QStringLiteral("Unknown");
}

/// The fields of the first processor in the system's processor list.
struct CpuInfo {
  QString vendor;
  int family = 0;
  int model = 0;
  int stepping = 0;
  QString name;
};

CpuInfo ReadCpuInfo() {
  CpuInfo info;
  QFile file(QStringLiteral("/proc/cpuinfo"));
  if (!file.open(QIODevice::ReadOnly)) return info;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.trimmed().isEmpty()) break;  // the end of the first processor
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
    if (key == "vendor_id") info.vendor = value;
    if (key == "cpu family") info.family = value.toInt();
    if (key == "model") info.model = value.toInt();
    if (key == "stepping") info.stepping = value.toInt();
    if (key == "model name") info.name = value;
  }
  return info;
}

QString ProcessorType(Architecture architecture, int level) {
  if (architecture != Architecture::Intel) return {};
  switch (level) {
    case 3:
      return QStringLiteral("Intel 386");
    case 4:
      return QStringLiteral("Intel 486");
    case 5:
      return QStringLiteral("Intel Pentium");
    case 6:
      return QStringLiteral("Intel Pentium Pro");
    default:
      return QStringLiteral("Intel");
  }
}

/// Each 4-bit digit as '0' plus its value, most significant first, so 10 to 15 follow '9'.
QString RevisionText(unsigned revision) {
  QString text;
  for (int shift = 12; shift >= 0; shift -= 4) text += QChar(u'0' + ((revision >> shift) & 0xFu));
  return text;
}

QString OperatingSystem() {
  utsname names{};
  if (::uname(&names) != 0) return QStringLiteral("UNKNOWN");
  const QStringList release = QString::fromLatin1(names.release).split(QRegularExpression("[.-]"));
  const auto number = [&release](int index) { return index < release.size() ? release[index].toInt() : 0; };
  return Format("%s %d.%02d  Build %04d  %s", QString::fromLatin1(names.sysname), number(0) % 10, number(1),
                number(2) % 10000, QSysInfo::prettyProductName());
}

QString CpuStatistics(const CpuInfo& cpu, int speedMhz) {
  return Format("Type %s, Family %d, Model %d, Stepping %d, Speed ~%d MHz", cpu.vendor, cpu.family, cpu.model,
                cpu.stepping, speedMhz);
}

/// The clock rate as the system measures it.
int CpuSpeedMhz() {
  QFile file(QStringLiteral("/proc/cpuinfo"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith("cpu MHz")) return static_cast<int>(line.mid(line.indexOf(':') + 1).trimmed().toDouble());
  }
  return 0;
}

QString SystemLibraryFolder() {
  Dl_info library{};
  if (::dladdr(reinterpret_cast<const void*>(&::getpid), &library) == 0 || !library.dli_fname) return {};
  return QFileInfo(QFile::decodeName(library.dli_fname)).canonicalPath();
}

QString TemporaryFolder() {
  QString folder = qEnvironmentVariable("TEMP");
  if (folder.isEmpty()) folder = qEnvironmentVariable("TMPDIR");
  return folder;
}

QString MemoryLines() {
  struct sysinfo memory {};
  if (::sysinfo(&memory) != 0) memory = {};
  const auto kilobytes = [&memory](unsigned long long units) { return (units * memory.mem_unit) >> 10; };
  const unsigned long long totalPhysical = kilobytes(memory.totalram);
  const unsigned long long freePhysical = kilobytes(memory.freeram + memory.bufferram);
  const unsigned long long totalSwap = kilobytes(memory.totalswap);
  const unsigned long long freeSwap = kilobytes(memory.freeswap);
  return Format(
      "\r\nTotal Physical Memory     = %llu Kb\r\nAvailable Physical Memory = %llu Kb\r\nTotal Virtual Memory      = "
      "%llu "
      "Kb\r\nAvailable Virtual Memory  = %llu Kb\r\nTotal Page File           = %llu Kb\r\nAvailable Page File       = "
      "%llu Kb\r\n\r\n",
      totalPhysical, freePhysical, totalPhysical + totalSwap, freePhysical + freeSwap, totalSwap, freeSwap);
}

QString LocaleLines() {
  const QLocale system = QLocale::system();
  const std::uint32_t language = LanguageIdentifierOf(system);
  return "System Locale = " + QLocale::territoryToString(system.territory()) +
         "\r\nUser Locale   = " + QLocale::territoryToString(QLocale().territory()) +
         "\r\nCurrent Thread Locale   = " + FormatLanguageName(LanguageIdentifierOf(QLocale())) +
         "\r\nGetSystemDefaultLangID  = " + FormatLanguageName(language) +
         "\r\nGetUserDefaultLangID  = " + FormatLanguageName(language) + kLineEnd;
}

QString PlatformLibraries() {
  Dl_info library{};
  if (::dladdr(reinterpret_cast<const void*>(&qVersion), &library) == 0 || !library.dli_fname) return {};
  const QString path = QFileInfo(QFile::decodeName(library.dli_fname)).canonicalFilePath();
  QString text = QStringLiteral("\r\nQt\r\n");
  QString version;
  QString productVersion;
  const HResult result = GetFileVersionText(path, version, productVersion);
  return text +
         (Failed(result) ? FormatVersionReadError({}, path, result) : FormatFileVersion(path, version, productVersion));
}

/// A port is taken when its device answers for its line settings; one in use by another program is taken too.
bool IsSerialPortPresent(const QString& device) {
  const int port = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (port < 0) return errno == EBUSY || errno == EACCES;
  termios settings{};
  const bool answers = ::tcgetattr(port, &settings) == 0;
  ::close(port);
  return answers;
}

QString SerialPortLines() {
  QString text = QStringLiteral("\r\nAvailable Serial Ports = ");
  for (const auto& [number, device] : SerialPortTable()) {
    if (IsSerialPortPresent(device)) text += Format("\"COM%d\" ", number);
  }
  return text + kLineEnd;
}

QString DescribeAdministrator() {
  const passwd* account = ::getpwuid(::geteuid());
  if (!account)
    return QStringLiteral("\r\nGetUserName() failed, error = ") + FormatErrorText(ResultFromErrno(errno)) + '\n';
  const QString user = QString::fromLocal8Bit(account->pw_name);
  return Format(
      ::geteuid() == 0 ? "\r\nUser \"%s\" is an administrator\r\n" : "\r\nUser \"%s\" is NOT an administrator\r\n",
      user);
}

}  // namespace

QString FormatTimeZoneLine(const QString& name, int biasMinutes) {
  const int bias = biasMinutes < 0 ? -biasMinutes : biasMinutes;
  return Format("Time Zone     = \"%s\"  -  UTC %s %02d:%02d\r\n", name, biasMinutes > 0 ? "-" : "+", bias / 60,
                bias % 60);
}

QString AppendSystemInformation(const CReportBuilder& /*report*/) {
  const Architecture architecture = ThisArchitecture();
  const CpuInfo cpu = ReadCpuInfo();
  QString text =
      "System Information\r\n==================\r\n\r\nProcessor Architecture = " + ArchitectureName(architecture) +
      "\r\nProcessor Type         = " + ProcessorType(architecture, cpu.family) +
      "\r\nProcessor Revision     = " + RevisionText(static_cast<unsigned>((cpu.model << 8) | cpu.stepping)) +
      "\r\nOperating System       = " + OperatingSystem();
  if (!cpu.name.isEmpty()) text += "\r\nProcessor              = " + cpu.name;
  text += "\r\nCPU Statistics         = " + CpuStatistics(cpu, CpuSpeedMhz());
  if (const QString computer = QSysInfo::machineHostName(); !computer.isEmpty()) {
    text += "\r\nComputer Name          = " + computer;
  }
  if (const QString system = SystemLibraryFolder(); !system.isEmpty()) {
    text += "\r\nSystem Directory       = " + system;
  }
  text += "\r\nTemporary Directory    = " + TemporaryFolder();
  text += Format("\r\n\r\nPage Size                 = %ld", ::sysconf(_SC_PAGESIZE)) + MemoryLines();
  text += LocaleLines();

  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  text += FormatTimeZoneLine(zone.displayName(now, QTimeZone::LongName), -zone.offsetFromUtc(now) / 60);
  text += PlatformLibraries();
  text += SerialPortLines();
  text += DescribeAdministrator();
  return text;
}

}  // namespace diagreport
