#pragma once

#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/ui/receivers/connection_prompt_pages.h"
#include "corvane/setup/ui/gnss_receiver_list.h"
#include "framework/ui/dialog.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/records/receiver_info.h"

namespace corvane {

/// Runs the connection prompt for that kind of work; true when the receiver was set up and is active.
bool PromptGnssConnection(GnssConnectionKind kind);

/// Where the surveyor chooses the receiver for the next GNSS work and how it gets its corrections: by radio, from a
/// correction network, or from the correction service. OK means the receiver is set up and active.
class CGnssConnectionPrompt : public CDialogCE {
 public:
  explicit CGnssConnectionPrompt(GnssConnectionKind kind, Window* owner = nullptr);
  ~CGnssConnectionPrompt() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  /// Why a connection is refused before anything is set up.
  enum class ConnectionError {
    None = 0,
    FormatDiffersFromBase = 1,
    NoCompatibleFormat = 3,
    NoNetworkChosen = 4,
    RoverIsJobBase = 5,
    ModeNotServed = 6,
  };

  void ConfigureReceiverList();
  void OnReceiverChosen();
  void OnConnect();
  [[nodiscard]] bool ConfirmSetupChange(rtkSetupType setupType);
  [[nodiscard]] static bool SupportsSetupType(rtkSetupType setupType, const CRtkReceiverInfo& identity);
  [[nodiscard]] ConnectionError ValidateConnection();
  [[nodiscard]] static QString GetConnectionErrorText(ConnectionError error);
  void BuildSurveySettings(CSurveySettingsBlock& block);
  [[nodiscard]] bool ApplyNetworkSettings();
  [[nodiscard]] bool SetUpPrimaryLink(rtkSetupType setupType);
  [[nodiscard]] bool SetUpBackupLink();
  [[nodiscard]] bool CheckCorrectionService(RTKMODEM_SELECTION link);
  void Refuse(const QString& text);
  void CancelPrompt() { CloseDialog(DialogResult::Cancel); }
  [[nodiscard]] bool IsCheckedKind() const;

  GnssConnectionKind m_kind;
  bool m_defaultReceiver = false;
  QString m_baseReceiverName;
  CGnssReceiversControl m_receivers;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CGnssRadioRtkTabPage m_radioPage;
  CGnssNetworkRtkTabPage m_networkPage;
  CGnssBlankTabPage m_blankPage;
  bool m_tabsHidden = false;
};

}  // namespace corvane
