/*
 * Gathers facts about the processor, the system, its memory, locale and ports, and the user's
 * account, and lays them out as the system information section. AppendSystemInformation calls the
 * helpers in the order of the report. Vendor, family, model and stepping come from the cpuid
 * instruction; on other processors they are empty or zero. A source that cannot be read does not
 * stop the section: its line is left out or carries a substitute such as "UNKNOWN" or zeros.
 * Because the processor speed is measured, building the section takes at least the measuring time
 * on x86.
 */
#include <dlfcn.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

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
#include "diagreport/system_information.h"
#include "platform/ports/port_table.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

/// The processor families that the report names, by the system's code of the architecture.
enum class Architecture { Intel = 0, Mips = 1, Alpha = 2, PowerPc = 3, Other = -1 };

Architecture ThisArchitecture() {
  const QString name = QSysInfo::currentCpuArchitecture();
  if (name == "i386") return Architecture::Intel;
  // Matching the start of the name takes in the 64-bit variants "mips64" and "power64" too.
  if (name.startsWith("mips")) return Architecture::Mips;
  if (name == "alpha") return Architecture::Alpha;
  if (name.startsWith("power")) return Architecture::PowerPc;
  return Architecture::Other;
}

QString ArchitectureName(Architecture architecture) {
  // There is no default label, so a compiler can warn when a new enumerator has no case here.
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

/// The processor's name as the system lists it.
QString ProcessorName() {
  QFile file(QStringLiteral("/proc/cpuinfo"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The file is read in one go because files under /proc report a size of 0, which makes a loop
  // that waits for the end of the file unreliable.
  for (const QByteArray& line : file.readAll().split('\n')) {
    // The first matching line is enough, although the system repeats it for each logical
    // processor. The value is what follows the colon, without the surrounding blanks.
    if (line.startsWith("model name")) return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
  }
  return {};
}

#if defined(__i386__) || defined(__x86_64__)
// The registers after one cpuid query. All zeros stand for a query that the processor does not
// support.
struct CpuidResult {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
};

CpuidResult Cpuid(unsigned leaf) {
  CpuidResult result;
  // __get_cpuid compares the leaf with the highest one supported and returns 0 if it lies beyond
  // that.
  if (__get_cpuid(leaf, &result.eax, &result.ebx, &result.ecx, &result.edx) == 0) return {};
  return result;
}
#endif

// Leaf 1 returns the signature in eax. Elsewhere the 0 makes family, model and stepping 0 as well.
unsigned Signature() {
#if defined(__i386__) || defined(__x86_64__)
  return Cpuid(1).eax;
#else
  return 0;
#endif
}

// The level is the family from the signature. A family outside 3 to 6 gives plain "Intel", so 15
// does too, and another architecture gives an empty text.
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

QString OperatingSystem() {
  utsname names{};
  if (::uname(&names) != 0) return QStringLiteral("UNKNOWN");
  // A release of "5.15.0-91-generic" splits into 5, 15, 0, 91 and "generic", of which the first
  // three are used: "5.15  Build 0000".
  const QStringList release = QString::fromLatin1(names.release).split(QRegularExpression("[.-]"));
  // A piece that is absent or not a number counts as 0, so a short release such as "6.8" still
  // fills the build field.
  const auto number = [&release](int index) { return index < release.size() ? release[index].toInt() : 0; };
  return Format("%s %d.%02d  Build %04d  %s", QString::fromLatin1(names.sysname), number(0) % 10, number(1),
                number(2) % 10000, QSysInfo::prettyProductName());
}

/// Where printing and mailing put the report's files.
QString TemporaryFolder() {
  QString folder = qEnvironmentVariable("TEMP");
  if (folder.isEmpty()) folder = qEnvironmentVariable("TMPDIR");
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString MemoryLines() {
  // The keyword struct is required, because a function of the same name hides the type.
  struct sysinfo memory {};
  // On failure the unit size becomes 0 with the rest, so the figures below all come out as 0.
  if (::sysinfo(&memory) != 0) memory = {};
  // The system counts in units of mem_unit bytes. With a unit of 4096, 2097152 units are
  // 8589934592 bytes, and the shift by 10 makes that 8388608 Kb.
  const auto kilobytes = [&memory](unsigned long long units) { return (units * memory.mem_unit) >> 10; };
  const unsigned long long totalPhysical = kilobytes(memory.totalram);
  // Memory used for buffers is counted as available, since the kernel can take it back.
  const unsigned long long freePhysical = kilobytes(memory.freeram + memory.bufferram);
  const unsigned long long totalSwap = kilobytes(memory.totalswap);
  const unsigned long long freeSwap = kilobytes(memory.freeswap);
  // Virtual memory is given as physical memory plus swap: 8388608 Kb and 2097152 Kb make 10485760
  // Kb. The page file lines show swap alone.
  return Format(
      "\r\nTotal Physical Memory     = %llu Kb\r\nAvailable Physical Memory = %llu Kb\r\nTotal Virtual Memory      = "
      "%llu "
      "Kb\r\nAvailable Virtual Memory  = %llu Kb\r\nTotal Page File           = %llu Kb\r\nAvailable Page File       = "
      "%llu Kb\r\n\r\n",
      totalPhysical, freePhysical, totalPhysical + totalSwap, freePhysical + freeSwap, totalSwap, freeSwap);
}

QString LocaleLines() {
  // QLocale() below is the program's default locale, which QLocale::setDefault can change, so it
  // need not agree with the system's.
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
  // Finds the library through the address of one of its functions, which gives the file that is
  // really loaded, wherever it was found.
  if (::dladdr(reinterpret_cast<const void*>(&qVersion), &library) == 0 || !library.dli_fname) return {};
  // Shared libraries are usually reached through symbolic links; this resolves them to the file
  // that carries the version.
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
  // O_NONBLOCK keeps the call from waiting for a carrier signal, and O_NOCTTY keeps the port from
  // becoming the program's controlling terminal.
  const int port = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (port < 0) return errno == EBUSY || errno == EACCES;
  termios settings{};
  // tcgetattr fails for a device that is not a terminal, so such a path is not listed.
  const bool answers = ::tcgetattr(port, &settings) == 0;
  ::close(port);
  return answers;
}

QString SerialPortLines() {
  QString text = QStringLiteral("\r\nAvailable Serial Ports = ");
  SerialPortList ports;
  std::ignore = ports.Enumerate();
  // Next marks the end with an empty name. Ports 1 and 3 give "COM1" "COM3", each in quotes and
  // followed by a blank.
  for (QString name = ports.Next(); !name.isEmpty(); name = ports.Next()) text += '"' + name + "\" ";
  return text + kLineEnd;
}

/// The system's administrators: the superuser and the members of the groups that may act as it.
bool IsAdministrator() {
  // The effective user decides, so a program started with raised rights counts as the superuser.
  if (::geteuid() == 0) return true;
  constexpr std::array kAdministratorGroups{"sudo", "wheel", "admin"};
  // The first call, with a size of 0, only returns the number of groups; the second fills the list
  // and trims it to what was written. A result of -1 is raised to 0 and leaves the list empty.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (const char* name : kAdministratorGroups) {
    const group* administrators = ::getgrnam(name);
    // getgrnam returns null for a group that this system does not have.
    if (administrators && std::ranges::find(groups, administrators->gr_gid) != groups.end()) return true;
  }
  return false;
}

}  // namespace

QString GetCpuVendor() {
#if defined(__i386__) || defined(__x86_64__)
  const CpuidResult leaf = Cpuid(0);
  // Twelve characters and a terminating zero. The processor delivers them in the order ebx, edx,
  // ecx: "Genu", "ineI", "ntel".
  char vendor[13]{};
  std::memcpy(vendor, &leaf.ebx, 4);
  std::memcpy(vendor + 4, &leaf.edx, 4);
  std::memcpy(vendor + 8, &leaf.ecx, 4);
  return QString::fromLatin1(vendor);
#else
  return {};
#endif
}

// The signature holds stepping in bits 0 to 3, model in bits 4 to 7 and family in bits 8 to 11. A
// signature of 0x306A9 gives family 6, model 10 and stepping 9.
int GetCpuFamily() {
  return static_cast<int>((Signature() >> 8) & 0xFu);
}

int GetCpuModel() {
  return static_cast<int>((Signature() >> 4) & 0xFu);
}

int GetCpuStepping() {
  return static_cast<int>(Signature() & 0xFu);
}

int MeasureCpuSpeedMhz() {
#if defined(__i386__) || defined(__x86_64__)
  constexpr Clock::duration kMeasuringTime{1000};
  const auto start = std::chrono::steady_clock::now();
  const unsigned long long firstCount = __rdtsc();
  Clock::Sleep(kMeasuringTime);
  const unsigned long long counted = __rdtsc() - firstCount;
  // The sleep may last longer than asked, so the time that really passed is measured and used as
  // the divisor.
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  // Counts per microsecond are MHz: 3000000000 counts in 1000000 microseconds give 3000. The test
  // avoids a division by zero.
  return elapsed.count() > 0 ? static_cast<int>(counted / static_cast<unsigned long long>(elapsed.count())) : 0;
#else
  return 0;
#endif
}

QString FormatCpuStatistics() {
  return Format("Type %s, Family %d, Model %d, Stepping %d, Speed ~%d MHz", GetCpuVendor(), GetCpuFamily(),
                GetCpuModel(), GetCpuStepping(), MeasureCpuSpeedMhz());
}

QString ProcessorRevisionText(unsigned revision) {
  QString text;
  // Goes from the highest digit to the lowest, so 0x0305 becomes "0305" with its leading zero.
  for (int shift = 12; shift >= 0; shift -= 4) text += QChar(u'0' + ((revision >> shift) & 0xFu));
  return text;
}

HResult SerialPortList::Enumerate() {
  // Rewinding happens on each call, but the devices are opened only on the first one. Reset has to
  // come before a call that should probe them again.
  m_position = 0;
  if (m_enumerated) return kOk;
  m_enumerated = true;
  for (const auto& [number, device] : SerialPortTable()) {
    // The number comes from the port table, not from a running count, so a port that does not
    // answer leaves a gap in the names.
    if (IsSerialPortPresent(device)) m_names << Format("COM%d", number);
  }
  return kOk;
}

QString SerialPortList::Next() {
  // The empty text can serve as the end mark because a listed name begins with "COM".
  return m_position < m_names.size() ? m_names[m_position++] : QString();
}

void SerialPortList::Reset() {
  m_names.clear();
  m_position = 0;
  m_enumerated = false;
}

QString DescribeAdministrator() {
  // Uses the effective user, the same one that IsAdministrator judges.
  const passwd* account = ::getpwuid(::geteuid());
  if (!account) return "\r\nGetUserName() failed, error = " + FormatErrorText(ResultFromErrno(errno)) + '\n';
  const QString user = QString::fromLocal8Bit(account->pw_name);
  return Format(
      IsAdministrator() ? "\r\nUser \"%s\" is an administrator\r\n" : "\r\nUser \"%s\" is NOT an administrator\r\n",
      user);
}

QString FormatTimeZoneLine(const QString& name, int biasMinutes) {
  // The sign is printed separately, so hours and minutes are taken from the absolute value. A bias
  // of -330 gives "UTC + 05:30", and 0 gives "UTC + 00:00".
  const int bias = biasMinutes < 0 ? -biasMinutes : biasMinutes;
  return Format("Time Zone     = \"%s\"  -  UTC %s %02d:%02d\r\n", name, biasMinutes > 0 ? "-" : "+", bias / 60,
                bias % 60);
}

QString AppendSystemInformation(const CReportBuilder& /*report*/) {
  const Architecture architecture = ThisArchitecture();
  QString text =
      "System Information\r\n==================\r\n\r\nProcessor Architecture = " + ArchitectureName(architecture) +
      "\r\nProcessor Type         = " + ProcessorType(architecture, GetCpuFamily()) + "\r\nProcessor Revision     = " +
      ProcessorRevisionText(static_cast<unsigned>((GetCpuModel() << 8) | GetCpuStepping())) +
      "\r\nOperating System       = " + OperatingSystem();
  if (const QString name = ProcessorName(); !name.isEmpty()) text += "\r\nProcessor              = " + name;
  text += "\r\nCPU Statistics         = " + FormatCpuStatistics();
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
  // Qt gives seconds east of UTC, while the line wants minutes west, hence the sign change: -18000
  // becomes 300 and prints as "UTC - 05:00". The offset is the one valid now, daylight saving time
  // included.
  text += FormatTimeZoneLine(zone.displayName(now, QTimeZone::LongName), -zone.offsetFromUtc(now) / 60);
  text += PlatformLibraries();
  text += SerialPortLines();
  text += DescribeAdministrator();
  return text;
}

}  // namespace diagreport
