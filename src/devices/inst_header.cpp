/*
 * Describes an instrument and stores its header in two forms: a section of a settings file and a
 * binary profile file. Both carry the name, brand, model, type and connection, but only the
 * settings also hold the state and the sealed Bluetooth PIN. WithUsableLine defines which line
 * values are acceptable: loading from settings repairs the others, while loading a profile refuses
 * them. The profile has no field names, so its writer and reader must go through the same fields
 * in the same order.
 */
#include "devices/inst_header.h"

#include <algorithm>

#include "framework/settings/ini_file.h"
#include "framework/text/locale_settings.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/system/secrets.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace devices {
namespace {

constexpr std::uint32_t kProfileVersion = 3;
// Writer and reader share this limit, which leaves 263 bytes for the encoded text, including the
// UTF-8 mark if there is one.
constexpr std::uint32_t kLongestTextBytes = 264;  // With its terminator.
constexpr int kDefaultStoredPort = 1;
constexpr int kLastPortNumber = 256;

QString TypePrefix(InstType type) {
  switch (type) {
    case InstType::TotalStation:
      return "Total Station: ";
    case InstType::LaserRangefinder:
      return "Laser Range Finder: ";
    case InstType::GnssReceiver:
      return "GPS Receiver: ";
    case InstType::Level:
      return "Level: ";
    // An empty prefix marks a type without a description, and Describe then returns an empty text.
    default:
      return {};
  }
}

QString DescribeConnection(const Connection& connection) {
  // Bluetooth has no serial line settings worth showing, so the port number, baud rate and parity
  // are left out.
  if (connection.m_port == kBluetoothPort) return ", Bluetooth";

  static const QStringList kParityNames{"no parity", "odd parity", "even parity"};
  // value() yields an empty text for a parity outside the three names, where plain indexing would
  // run past the list.
  return Format(", COM%d, %d baud, %s", connection.m_port, connection.m_baudRate,
                kParityNames.value(static_cast<int>(connection.m_parity)));
}

constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

/// The text in the code page; one holding a letter that the code page lacks, which would be written as "?" and come
/// back as another name, in UTF-8 behind its mark.
QByteArray EncodeName(const QString& text) {
  QByteArray bytes = EncodeText(text, GetCodePage());
  // Decoding the bytes again shows whether the code page could hold every letter; only an exact
  // round trip is kept.
  if (DecodeText(bytes, GetCodePage()) == text) return bytes;
  return kUtf8Mark.toByteArray() + text.toUtf8();
}

QString DecodeName(QByteArrayView bytes) {
  // The mark at the front is the only sign of which encoding was used, and it is cut off before
  // decoding.
  if (bytes.startsWith(kUtf8Mark)) return QString::fromUtf8(bytes.sliced(kUtf8Mark.size()));
  return DecodeText(bytes, GetCodePage());
}

/// False for a text that could not be read back.
bool WriteCountedText(ByteWriter& out, const QString& text) {
  // The terminator is part of the count, so the name TS1 is stored as the number 4 followed by
  // four bytes.
  const QByteArray bytes = EncodeName(text) + '\0';
  out.Write<std::uint32_t>(bytes.size());
  out.WriteBytes(bytes);
  // An overlong text is already in the buffer by now, so on false the caller has to give up the
  // whole buffer.
  return bytes.size() <= kLongestTextBytes;
}

QString ReadCountedText(ByteReader& in) {
  const auto size = in.Read<std::uint32_t>();
  // Zero is wrong too, since even an empty text has its terminator. The failure is recorded in the
  // reader, and LoadInstHeaderFromFile checks it once at the end.
  if (size == 0 || size > kLongestTextBytes) in.Fail();
  const QByteArrayView bytes = in.ReadBytes(size);
  // The text ends at the first zero byte, or at the end of the counted bytes if there is none.
  return DecodeName(QByteArrayView(bytes.begin(), std::ranges::find(bytes, '\0')));
}

}  // namespace

Connection Connection::Load(const CIniFile& file, const QString& section) {
  const Connection defaults;
  // Kept as read, because this text itself serves as the PIN when OpenSecret returns nothing.
  const QString storedPin = file.GetString(section, header_key::kBluetoothPin, QString());
  const Connection stored{
      .m_port = file.GetInt(section, header_key::kPort, kDefaultStoredPort),
      .m_baudRate = file.GetInt(section, header_key::kBaudRate, defaults.m_baudRate),
      .m_parity = Parity{file.GetInt(section, header_key::kParity, static_cast<int>(defaults.m_parity))},
      .m_bluetoothAddress = file.GetString(section, header_key::kBluetoothAddress, QString()),
      .m_bluetoothPin = OpenSecret(storedPin).value_or(storedPin)};
  // Values read from the settings may be out of range, so they are repaired here and a Connection
  // from Load has a usable line.
  return stored.WithUsableLine();
}

// Each value is judged by itself: port 300 with 9600 baud becomes port 1 and keeps its 9600 baud.
// An unchanged result means that the line was usable, which LoadInstHeaderFromFile relies on.
Connection Connection::WithUsableLine() const {
  const Connection defaults;
  Connection usable = *this;
  // No port at all is a value of its own, which a device that needs none keeps.
  if (m_port < kNoPort || m_port > kLastPortNumber) usable.m_port = kDefaultStoredPort;
  if (m_baudRate <= 0) usable.m_baudRate = defaults.m_baudRate;
  if (m_parity < Parity::None || m_parity > Parity::Space) usable.m_parity = defaults.m_parity;
  return usable;
}

QString CInstHeader::Describe() const {
  const QString prefix = TypePrefix(m_type);
  if (prefix.isEmpty()) return {};
  // A default instrument is shown by name alone, without brand, model or connection.
  if (IsDefaultInstrument()) return prefix + m_name;
  return prefix + Format("%s %s [%s]", GetInstBrandName(), GetInstModelName(), m_name) +
         DescribeConnection(m_connection);
}

void CInstHeader::SetConnection(const Connection& connection) {
  // Stored first, so that an override of the setters below finds the complete new connection.
  m_connection = connection;
  // A device that has set its line up already overrides these to pass the change on.
  SetBaudRate(connection.m_baudRate);
  SetParity(connection.m_parity);
}

bool CInstHeader::SaveInstHeader() const {
  if (!m_ini) return false;

  const QString section = SectionName(m_name);
  const std::optional<QString> sealedPin = SealSecret(m_connection.m_bluetoothPin);
  // The array makes every write run even after one has failed, so a single bad key does not cost
  // the others. If sealing fails, the PIN is not written and the result is false.
  const bool written[] = {
      m_ini->WriteString(section, header_key::kName, m_name),
      m_ini->WriteInt(section, header_key::kBrand, GetInstBrand()),
      m_ini->WriteInt(section, header_key::kModel, m_model),
      m_ini->WriteInt(section, header_key::kType, static_cast<int>(m_type)),
      m_ini->WriteInt(section, header_key::kPort, m_connection.m_port),
      m_ini->WriteInt(section, header_key::kBaudRate, m_connection.m_baudRate),
      m_ini->WriteInt(section, header_key::kParity, static_cast<int>(m_connection.m_parity)),
      m_ini->WriteInt(section, header_key::kState, static_cast<int>(m_state)),
      m_ini->WriteString(section, header_key::kBluetoothAddress, m_connection.m_bluetoothAddress),
      sealedPin && m_ini->WriteString(section, header_key::kBluetoothPin, *sealedPin),
  };
  return std::ranges::all_of(written, std::identity());
}

// Everything is gathered in memory first, and the file is touched only once both texts have proved
// short enough to be read back. The result is the number of bytes written.
std::optional<std::uint32_t> CInstHeader::SaveInstHeaderToFile(const QString& path) const {
  ByteWriter out;
  out.Write<std::uint32_t>(kProfileVersion);
  out.Write<InstType>(m_type);
  if (!WriteCountedText(out, m_name)) return {};
  out.Write<std::int32_t>(GetInstBrand());
  out.Write<std::int32_t>(m_model);
  out.Write<std::int32_t>(m_connection.m_port);
  out.Write<std::int32_t>(m_connection.m_baudRate);
  out.Write<std::int32_t>(static_cast<int>(m_connection.m_parity));
  // LoadInstHeaderFromFile skips this one byte; without it the address behind it would be read
  // from the wrong place.
  out.Write<std::uint8_t>(0);
  if (!WriteCountedText(out, m_connection.m_bluetoothAddress) || !ReplaceFile(path, out.Bytes())) return {};
  return out.Size();
}

// Reads into local values and changes the header only after all checks, so a refused file leaves
// the instrument as it was.
std::optional<std::uint32_t> CInstHeader::LoadInstHeaderFromFile(const QString& path) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return {};

  ByteReader in(*bytes);
  // A profile of any other version is refused, since the fields below are found by position alone.
  if (in.Read<std::uint32_t>() != kProfileVersion) return {};
  const auto type = in.Read<InstType>();
  const QString name = ReadCountedText(in);
  const auto brand = in.Read<std::int32_t>();
  const auto model = in.Read<std::int32_t>();
  // Starts from the current connection because the profile carries no PIN; the one already set is
  // kept.
  Connection connection = m_connection;
  connection.m_port = in.Read<std::int32_t>();
  connection.m_baudRate = in.Read<std::int32_t>();
  connection.m_parity = Parity{in.Read<std::int32_t>()};
  in.Skip(1);
  connection.m_bluetoothAddress = ReadCountedText(in);
  // A line value that no port can have, such as a negative baud rate, comes of a damaged file: registered so, the
  // device could not be reached, and the next start put the defaults in its place without a word.
  if (!in.Ok() || connection.WithUsableLine() != connection) return {};

  m_type = type;
  m_name = name;
  m_brand = brand;
  m_model = model;
  // Goes through the setter and not a plain assignment, so that a device with its line already set
  // up learns of the new baud rate and parity. The type, name, brand and model are in place by
  // then.
  SetConnection(connection);
  // The number of bytes used, so a caller can tell where the header ended; data behind it is not
  // an error.
  return in.Position();
}

}  // namespace devices
