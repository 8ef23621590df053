#pragma once

#include <QString>

#include "kermit/namespace.h"

class QWidget;

// The transfer library's interface: open a port, then send, receive or get files over it. Each run blocks its caller,
// which keeps serving its events, while a worker thread speaks the protocol. Call these on the user-interface thread.
namespace kermit {

void TransferInitializeDLL(QWidget* mainWindow);
void TransferShutdownDLL();

/// 0 after success; otherwise the run's result code (see TransferCode).
[[nodiscard]] int TransferGetLastError();

/// Parity 0 none, 1 odd, 2 even. A baud rate that is not positive leaves the port's rate.
[[nodiscard]] bool TransferOpenCom(int portNumber, int baudRate, int parity, QWidget* owner);
void TransferCloseCom();

/// An empty remote name announces the local file's own name.
[[nodiscard]] bool TransferSend(const QString& localFile, const QString& remoteName);
/// With an empty name each file is stored under the name in its own header.
[[nodiscard]] bool TransferReceive(const QString& name);
/// With an empty local name the file is stored under the requested name's file part.
[[nodiscard]] bool TransferGet(const QString& requestedName, const QString& localName);

/// Lists a server's folder; the reply stays in the file that TransferGetOutputFilename names.
[[nodiscard]] bool TransferDirectory(const QString& pattern);
[[nodiscard]] bool TransferChangeDirectory(const QString& folder);
[[nodiscard]] bool TransferDelete(const QString& name);
/// Serves a peer of our kind until the run is cancelled.
bool TransferServer();

/// True while a run is on.
bool TransferGetStatus(long& done, long& total);
bool TransferGetOutputFilename(QString& name);
/// Stops the run that is on; it then reports -3.
bool TransferCancel();
/// 0 standard Kermit, 2 or 3 our extended form, anything else decided by a handshake.
bool TransferSetOtherPlatform(int platform);
/// Received files are stored here, and a peer's paths may not lead out of it.
void TransferSetInitialFolder(const QString& folder);

}  // namespace kermit
