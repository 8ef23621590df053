#pragma once

#include <QString>

#include "framework/settings/ini_file.h"
#include "rtk/receiver_error.h"
#include "rtk/records/ntrip_service.h"

namespace rtk {

/// What the library remembers of each caster, in "NTRIP.ini": the mount point last used on it and, where the surveyor
/// chose to keep it, the login, its password sealed. Used on the program's thread.
class CNtripManager {
 public:
  static constexpr auto kFileName = "NTRIP.ini";

  /// Remembers the service used on its caster; the password only when it is to be kept.
  bool StoreService(const CNTRIPServiceData& service);
  /// Failed when nothing is stored for that caster.
  rtkReceiverError GetLastService(const QString& address, int port, CNTRIPServiceData& service);
  /// Clears the user name and password stored for that caster.
  void ForgetLogin(const QString& address, int port);

 private:
  [[nodiscard]] bool OpenFile();

  CIniFile m_file{kFileName};
};

/// The library's one caster manager, made on first use.
[[nodiscard]] CNtripManager& GetNtripManager();
void ReleaseNtripManager();

}  // namespace rtk
