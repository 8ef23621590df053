#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <QString>

namespace rtk {

/// What copying a file from the receiver to the job folder asks of the surveyor and shows them. The screens implement
/// it; tests put their own in its place. Used on the user-interface thread.
class RxFileTransferHost {
 public:
  enum class ExistingFile { ChooseName, Overwrite, Cancel };

  virtual ~RxFileTransferHost() = default;
  /// The job folder's volume has no room for the file.
  virtual void ShowNoRoom(const QString& name) = 0;
  virtual ExistingFile AskAboutExisting(const QString& name) = 0;
  /// None when the surveyor cancels.
  virtual std::optional<QString> AskNewName(const QString& name) = 0;
  virtual void BeginProgress(std::uint32_t size) = 0;
  virtual void ShowProgress(std::uint32_t copied, std::uint32_t size) = 0;
  /// Whether the surveyor has cancelled, serving the screen meanwhile.
  [[nodiscard]] virtual bool IsCancelled() = 0;
  virtual void EndProgress() = 0;
};

/// The screens' host.
[[nodiscard]] std::unique_ptr<RxFileTransferHost> MakeRxFileTransferScreens();

}  // namespace rtk
