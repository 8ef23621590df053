#include "corvane/exchange/transfer_line.h"

#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/files/path_names.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

constexpr auto kArea = "file transfer";

void Exchange(const ProfileSection& section, TransferLine& line) {
  section.Exchange("FileTransferPort", line.port);
  section.Exchange("FileTransferBaud", line.baud);
  section.Exchange("FileTransferParity", line.parity);
  section.Exchange("FileTransferPeer", line.peer);
}

}  // namespace

TransferLine& RememberedTransferLine() {
  static framework::RunMemory<TransferLine> line;
  return *line;
}

void RememberTransferLine() {
  RememberWithTheGlobals(
      kArea, {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedTransferLine()); }});
}

void SaveTransferLine() {
  SaveRememberedValues(kArea);
}

QString RenamedToSend(const QString& oldName, const QString& typedName) {
  const QString extension = framework::GetFileExtension(oldName);
  if (extension.isEmpty() || typedName.contains(u'.')) return typedName;
  return typedName + u'.' + extension;
}

}  // namespace corvane
