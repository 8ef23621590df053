#include "rtk/library/debug_options.h"

#include "framework/files/path_names.h"
#include "framework/settings/ini_file.h"
#include "platform/files/paths.h"
#include "rtk/datalink/network_services.h"

namespace rtk {
namespace {

constexpr auto kFileName = "Logger.ini";
constexpr auto kModemLogName = "modem_log.txt";
constexpr auto kModemLogOpened = "File Open";

namespace section {
constexpr auto kDebugging = "RtkDebugging";
constexpr auto kBoardLogging = "OrvalisT02";
}  // namespace section

constexpr std::array<const char*, DebugOptions::kLoggingSettingCount> kLoggingKeys{
    "MeasurementInterval",    "SmoothPseudorange", "SmoothPhase", "PositionInterval",
    "LogReceivedCorrections", "LogRawNavData",     "LogSBASData"};

bool IsOn(const framework::CIniFile& file, const char* section, const char* key) {
  return file.GetInt(section, key, 0) == 1;
}

}  // namespace

DebugOptions DebugOptions::Read() {
  DebugOptions options;
  framework::CIniFile file(kFileName);
  if (!FileExists(file.GetPath()) || !file.Open()) return options;
  // [Controls] All starts the control trace, which is one for the whole program; its start-up reads that key.
  if (IsOn(file, section::kDebugging, "ASCII_MODEM_LOG")) {
    options.m_modemLog = true;
    auto log = std::make_shared<platform::File>();
    if (log->Open(framework::GetProgramFolder() + kModemLogName, platform::OpenMode::OpenOrCreate)) {
      std::ignore = LogModemTraffic(log.get(), kModemLogOpened, TraceDirection::Comment);
      options.m_modemLogFile = std::move(log);
    }
  }
  if (IsOn(file, section::kDebugging, "SpoofGGAs")) {
    options.m_spoofedLatitude = file.GetDouble(section::kDebugging, "SpoofedLat", kUnset);
    options.m_spoofedLongitude = file.GetDouble(section::kDebugging, "SpoofedLong", kUnset);
    options.m_spoofGga = IsSet(options.m_spoofedLatitude) && IsSet(options.m_spoofedLongitude);
  }
  options.m_logRawCorrections = IsOn(file, section::kDebugging, "LogRawCorrections");
  for (std::size_t index = 0; index < kLoggingKeys.size(); ++index) {
    options.m_logging[index] = file.GetInt(section::kBoardLogging, kLoggingKeys[index], kNotSet);
  }
  file.Close();
  return options;
}

}  // namespace rtk
