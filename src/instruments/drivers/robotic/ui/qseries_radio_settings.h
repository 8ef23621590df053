#pragma once

#include "framework/ui/dialog_shared.h"
#include "instruments/namespace.h"

namespace instruments {

class CMorwickQx;

/// The channel and network of the radio between the controller and a Q-Series instrument. Whether they are sent at
/// once, kept for the next connection or refused depends on how the instrument is connected.
class CMorwickQxRadioSettings : public CDialogCEShared {
 public:
  /// The values were only kept, as the radio link was being made or was lost; the connection starts afresh.
  static constexpr DialogResult kStoredForNextConnection{4};

  explicit CMorwickQxRadioSettings(CMorwickQx& instrument, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void EnableSendNow();
  void OnSendNow();
  void Restore();
  /// Sends the values and watches for the instrument's refusal; true when it took them.
  [[nodiscard]] bool Applied();
  [[nodiscard]] bool Changed() const;
  void KeepForRadio();

  CMorwickQx& m_instrument;
  int m_channel = 1;
  int m_networkId = 1;
  int m_openedChannel = 1;
  int m_openedNetworkId = 1;
};

}  // namespace instruments
