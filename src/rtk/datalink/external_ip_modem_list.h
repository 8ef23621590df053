#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "framework/settings/ini_file.h"
#include "rtk/datalink/external_ip_modem.h"

namespace rtk {

/// The external IP modems that the surveyor has defined, read once a run from the data-link file "HVNModem.ini".
/// The library owns the one list; its entries are definitions that no receiver owns. Used on the program's thread.
class CExternalIpModemList {
 public:
  static constexpr auto kFileName = "HVNModem.ini";

  /// Nothing once loaded. ModemFileNotOpened when the file cannot be read; the list then stays empty for the run.
  rtkReceiverError LoadExternalIpModems();
  /// Closes the file and forgets every entry.
  void UnloadExternalIpModems();
  [[nodiscard]] bool IsLoaded() const { return m_loaded; }

  /// The names of the entries of a type, in the list's order.
  [[nodiscard]] QStringList ExternalIpModemNames(int type) const;
  /// The entry of exactly that name.
  [[nodiscard]] CExternalIpModem* FindExternalIpModem(const QString& name) const;
  /// Whether an entry has the name in any case.
  [[nodiscard]] bool ExternalIpModemExists(const QString& name) const;
  /// Appends and saves it. False when it could not be saved; it is listed for this run all the same.
  [[nodiscard]] bool AddExternalIpModem(std::unique_ptr<CExternalIpModem> modem);
  /// Writes its section and the file; false when either could not be written.
  [[nodiscard]] bool SaveExternalIpModem(const CExternalIpModem& modem);
  /// Removes the entry of exactly that name, with its section; true when there is none. False, with the entry kept,
  /// when the file could not be saved.
  [[nodiscard]] bool DeleteExternalIpModem(const QString& name);

 private:
  framework::CIniFile m_file{kFileName};
  std::vector<std::unique_ptr<CExternalIpModem>> m_modems;
  bool m_loaded = false;
};

}  // namespace rtk
