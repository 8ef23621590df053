#pragma once

#include <QString>
#include <QStringList>

#include "rtk/namespace.h"

namespace rtk {

/// What dialling an entry of the system's phone book takes.
struct DialParameters {
  QString m_entryName;
  QString m_phoneNumber;
  QString m_userName;
  /// Never logged.
  QString m_password;
};

/// The connection states that the system reports.
enum class RasConnectionState : unsigned { Dialling = 0, Connected = 8192, Disconnected = 8193 };

/// A dial-up connection, made by this library or found running. One that the library dialled is hung up when the
/// object goes.
class CRasConnection {
 public:
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = 0;

  CRasConnection() = default;
  CRasConnection(const CRasConnection&) = delete;
  CRasConnection& operator=(const CRasConnection&) = delete;
  ~CRasConnection();

  void Attach(const QString& entryName, Handle handle, bool owned);
  [[nodiscard]] const QString& GetEntryName() const { return m_entryName; }
  [[nodiscard]] Handle GetHandle() const { return m_handle; }
  /// While a dial is still going on.
  [[nodiscard]] bool IsDialling() const;
  /// Disconnected without a handle or when the system does not know it.
  [[nodiscard]] RasConnectionState GetState() const;
  /// False without a handle; otherwise waits until the system has let the connection go.
  bool HangUp();
  [[nodiscard]] bool GetLastError(unsigned& error) const;

 private:
  Handle m_handle = kNoHandle;
  QString m_entryName;
  bool m_owned = false;
};

/// The system's phone book of dial-up connections: the network manager's connections of mobile broadband and of
/// dial-up over Bluetooth, dialled by activating them. Its first entry stands for the connection that the system has
/// already, and is never dialled; without a network manager it is the only entry.
class CRasManager {
 public:
  /// The entry that stands for the connection that the system has.
  [[nodiscard]] static QString ExistingConnectionEntry();
  /// Whether the system's network manager answers, without which nothing can be dialled.
  [[nodiscard]] static bool IsPhoneBookAvailable();

  void GetEntryNames(QStringList& names) const;
  /// In any case.
  [[nodiscard]] bool HasEntry(const QString& name) const;
  [[nodiscard]] bool GetDialParams(const QString& entryName, DialParameters& parameters, bool& passwordSaved) const;
  [[nodiscard]] bool SetDialParams(const QString& entryName, const DialParameters& parameters, bool removePassword);
  /// Takes the settings that a network link builds and changes nothing.
  [[nodiscard]] bool ConfigureEntry(const QString& entryName, const QString& settings);
  /// The existing connection, or an entry that is already the system's connection, needs no dialling. Waits until the
  /// connection is up or has failed.
  [[nodiscard]] bool Dial(const DialParameters& parameters, CRasConnection& connection);
  [[nodiscard]] bool CreateEntry(QString& entryName);
  [[nodiscard]] bool FindActiveConnection(CRasConnection& connection) const;
};

/// The connection manager of handheld systems, which this system does not have: it holds no connection.
class CWindowsMobileInternet {
 public:
  ~CWindowsMobileInternet();
  [[nodiscard]] bool IsConnected() const { return false; }
  [[nodiscard]] bool Connect() { return false; }
  void Release() { m_held = 0; }

 private:
  std::uint32_t m_held = 0;
};

/// Whether the system is online.
[[nodiscard]] bool IsInternetConnected();
/// The same, with the name of the connection that provides it; empty when there is none.
[[nodiscard]] bool GetInternetConnectionName(QString& name);

}  // namespace rtk
