#pragma once

#include <vector>

#include "rtk/namespace.h"
#include "rtk/ui/modem_page.h"

namespace rtk {

/// The tabs of the modem page, in the order it adds them, each with the types of link it serves.
[[nodiscard]] std::vector<HostedModemTab> MakeModemPageTabs(const QString& receiverName, CSettingsModemBase& host);

/// The tabs of the backup link's page.
[[nodiscard]] std::vector<HostedModemTab> MakeBackupPageTabs(const QString& receiverName, CSettingsModemBase& host);

}  // namespace rtk
