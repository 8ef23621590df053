#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "devices/namespace.h"
#include "framework/comm/com_types.h"

namespace framework {
class CIniFile;
}

namespace devices {

enum class InstType { Unknown = -1, TotalStation = 1, LaserRangefinder = 2, GnssReceiver = 3, Level = 4 };

enum class InstStates {
  Constructed = -1,
  Registered = 0,
  Attached = 1,  ///< Its worker runs.
  Active = 2,
};

inline constexpr int kNoPort = 0;
inline constexpr int kBluetoothPort = 99;

/// How a device is reached: a COM port with its line settings, or kBluetoothPort with an address and a PIN.
struct Connection {
  /// Reads what CInstHeader::SaveInstHeader wrote into a section.
  [[nodiscard]] static Connection Load(const CIniFile& file, const QString& section);
  /// The same with each line value that no port can have replaced by its default: a negative port number or one beyond
  /// the last a system gives, a baud rate that is not above 0, a parity other than the five a line knows.
  [[nodiscard]] Connection WithUsableLine() const;

  int m_port = kNoPort;
  int m_baudRate = 9600;
  Parity m_parity = Parity::None;
  QString m_bluetoothAddress;
  QString m_bluetoothPin;

  bool operator==(const Connection&) const = default;
};

/// The keys of a device's section.
namespace header_key {
inline constexpr auto kName = "Name";
inline constexpr auto kBrand = "Brand";
inline constexpr auto kModel = "Model";
inline constexpr auto kType = "Type";
inline constexpr auto kPort = "ComPort";
inline constexpr auto kBaudRate = "BaudRate";
inline constexpr auto kParity = "Parity";
inline constexpr auto kState = "State";
inline constexpr auto kBluetoothAddress = "BluetoothPin";  // Misnamed, but that is what existing files hold.
inline constexpr auto kBluetoothPin = "BluetoothRealPin";
}  // namespace header_key

/// The identity and connection with which every instrument and receiver starts, and their two stored forms: a section
/// of the library's ini file, and the head of a profile file.
class CInstHeader {
 public:
  CInstHeader() = default;
  CInstHeader(const CInstHeader&) = default;
  CInstHeader& operator=(const CInstHeader&) = default;
  virtual ~CInstHeader() = default;

  [[nodiscard]] virtual int GetInstBrand() const { return m_brand; }
  [[nodiscard]] virtual QString GetInstBrandName() const { return {}; }
  [[nodiscard]] virtual QString GetInstModelName() const { return {}; }
  virtual void SetBaudRate(int baudRate) { m_connection.m_baudRate = baudRate; }
  virtual void SetParity(Parity parity) { m_connection.m_parity = parity; }
  [[nodiscard]] virtual bool IsDefaultInstrument() const { return false; }
  /// One line for logs and notes: type, brand, model, name and connection. Empty while the type is unknown.
  [[nodiscard]] virtual QString Describe() const;

  void SetInstBrand(int brand) { m_brand = brand; }
  [[nodiscard]] int GetInstModel() const { return m_model; }
  [[nodiscard]] int GetModel() const { return m_model; }
  void SetInstModel(int model) { m_model = model; }
  [[nodiscard]] InstType GetType() const { return m_type; }
  void SetType(InstType type) { m_type = type; }
  [[nodiscard]] QString GetUserAssignedName() const { return m_name; }
  void SetUserAssignedName(const QString& name) { m_name = name; }
  [[nodiscard]] InstStates GetActive() const { return m_state; }
  void SetActive(InstStates state) { m_state = state; }

  [[nodiscard]] const Connection& GetConnection() const { return m_connection; }
  void SetConnection(const Connection& connection);
  [[nodiscard]] int GetComPort() const { return m_connection.m_port; }
  void SetComPort(int port) { m_connection.m_port = port; }
  [[nodiscard]] int GetBaudRate() const { return m_connection.m_baudRate; }
  [[nodiscard]] Parity GetParity() const { return m_connection.m_parity; }
  [[nodiscard]] QString GetBluetoothAddress() const { return m_connection.m_bluetoothAddress; }
  void SetBluetoothAddress(const QString& address) { m_connection.m_bluetoothAddress = address; }
  [[nodiscard]] QString GetBluetoothPin() const { return m_connection.m_bluetoothPin; }
  void SetBluetoothPin(const QString& pin) { m_connection.m_bluetoothPin = pin; }

  /// The file is borrowed from the library, and shared with copies of this header.
  void SetHeaderIni(CIniFile* file) { m_ini = file; }
  [[nodiscard]] CIniFile* GetHeaderIni() const { return m_ini; }
  [[nodiscard]] static QString SectionName(const QString& deviceName) { return "UserInstrument\\" + deviceName; }
  /// Writes the header, with the PIN sealed, into its section. The library saves the file.
  bool SaveInstHeader() const;

  /// Starts a profile file, which holds neither the state nor the PIN. Gives the offset of the driver's block.
  [[nodiscard]] std::optional<std::uint32_t> SaveInstHeaderToFile(const QString& path) const;
  /// Gives the offset of the driver's block. A file that is not sound changes nothing.
  [[nodiscard]] std::optional<std::uint32_t> LoadInstHeaderFromFile(const QString& path);

 private:
  InstStates m_state = InstStates::Constructed;
  Connection m_connection;
  QString m_name = "Init";
  int m_brand = 0;
  InstType m_type = InstType::Unknown;
  int m_model = 0;
  CIniFile* m_ini = nullptr;
};

}  // namespace devices
