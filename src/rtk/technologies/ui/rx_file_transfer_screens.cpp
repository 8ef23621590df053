// What copying a file from the receiver shows the surveyor: the questions about the file's name and place, and the
// progress of the copy.

#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/dialog_result.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "rtk/display_texts.h"
#include "rtk/technologies/rx_file_transfer.h"
#include "rtk/ui/file_name_prompt.h"

namespace rtk {
namespace {

constexpr TextId kFileExists{1299};
constexpr TextId kChooseName{1300};
constexpr TextId kOverwrite{1301};
constexpr TextId kCopyingTitle{1302};
constexpr TextId kCopiedOf{1303};
constexpr TextId kNoRoom{1304};

class RxFileTransferScreens : public RxFileTransferHost {
 public:
  void ShowNoRoom(const QString& name) override {
    framework::MessageBoxText(platform::Format(LoadResourceString(kNoRoom), name));
  }

  ExistingFile AskAboutExisting(const QString& name) override {
    const framework::DialogResult answer =
        framework::MessageBoxTextWithLabels(platform::Format(LoadResourceString(kFileExists), name),
                                            framework::MessageStyle::YesNoCancel | framework::MessageStyle::Question,
                                            LoadResourceString(kChooseName), LoadResourceString(kOverwrite));
    if (answer == framework::DialogResult::Yes) return ExistingFile::ChooseName;
    return answer == framework::DialogResult::No ? ExistingFile::Overwrite : ExistingFile::Cancel;
  }

  std::optional<QString> AskNewName(const QString& name) override {
    CFileNamePrompt prompt(name);
    if (prompt.DoModal() != framework::DialogResult::Ok) return std::nullopt;
    return prompt.GetName();
  }

  void BeginProgress(std::uint32_t size) override {
    m_progress = std::make_unique<framework::CCancelDialog>();
    m_progress->Create(LoadResourceString(kCopyingTitle), {}, true, 0, static_cast<int>(size));
  }

  void ShowProgress(std::uint32_t copied, std::uint32_t size) override {
    if (!m_progress) return;
    m_progress->SetProgress(static_cast<int>(copied));
    m_progress->SetStatusText(
        platform::Format(LoadResourceString(kCopiedOf), FormatFileSize(copied), FormatFileSize(size)));
  }

  bool IsCancelled() override { return m_progress && m_progress->PumpAndCheckClosed(); }

  void EndProgress() override { m_progress.reset(); }

 private:
  std::unique_ptr<framework::CCancelDialog> m_progress;
};

}  // namespace

std::unique_ptr<RxFileTransferHost> MakeRxFileTransferScreens() {
  return std::make_unique<RxFileTransferScreens>();
}

}  // namespace rtk
