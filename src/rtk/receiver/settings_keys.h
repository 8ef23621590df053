#pragma once

// The keys of a receiver's settings section in the receiver file.
namespace rtk::settings_key {

constexpr auto kSetupType = "SetupType";
constexpr auto kCorrectionFormat = "Qtr";
constexpr auto kGpsMode = "GPS Mode";
constexpr auto kCutoff = "Cutoff";
constexpr auto kRoverOptions = "Rover Options";
constexpr auto kRoverGga = "Rover GGA";
constexpr auto kUseStationIndex = "UseQtrStationIndex";
constexpr auto kStationIndex = "QtrStationIndexValue";
constexpr auto kCapabilities = "DeviceCapabilities";
constexpr auto kSerialNumber = "SerialNumber";
constexpr auto kBaseNetworkMode = "BaseNetworkMode";
constexpr auto kCasterBaseMountPoint = "NTRIPBaseMountpoint";
constexpr auto kCurrentDataModem = "Current Data Modem";
constexpr auto kBackupSetupType = "BrtkSetupType";
constexpr auto kBackupModemType = "BrtkModemType";
constexpr auto kAntiTheftAuto = "AthAuto";
constexpr auto kAlertLevel = "AlertLevel";
constexpr auto kNvqDatum = "NvqDatum";
constexpr auto kBaudSuffix = "Baud";
constexpr auto kParitySuffix = "Parity";
constexpr auto kPortSuffix = "Port";

}  // namespace rtk::settings_key
