/*
 * Declares a data link and a receiver driver for tests that need the library's own port and link
 * handling around them. A test sets public fields before it acts, the overrides return them, and
 * counters and lists keep the calls for checking afterwards. The receiver creates its links
 * itself, so a test reaches the current one through Link(). The fields are plain, without a lock
 * or atomics, so they must not be changed while another thread uses the object.
 */
#pragma once

#include <map>
#include <vector>

#include "rtk/receiver/rtk_receiver.h"

namespace rtk::test {

/// A link whose type and state a test sets, with a count of its hang-ups.
class TestLink : public CRtkDataModem {
 public:
  // Keeps the type for GetModemType and passes the receiver on to the base class.
  TestLink(int type, CRtkReceiver* receiver) : CRtkDataModem(receiver), m_type(type) {}

  [[nodiscard]] int GetModemType() const override { return m_type; }
  [[nodiscard]] bool IsConnected() const override { return m_connected; }
  rtkReceiverError Disconnect() override;
  [[nodiscard]] rtkReceiverError CheckNtripSupport() const override { return m_caster; }
  [[nodiscard]] rtkReceiverError CheckCorrectionPiping() const override { return m_piping; }
  [[nodiscard]] bool IsNetworkLink() const override { return m_network; }
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override;
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData& service) override;
  rtkReceiverError Connect() override;
  rtkReceiverError DetectCorrectionType(CorrectionFormat& format) override;
  rtkReceiverError StartDataStream() override;
  void AddFeature(enumRtkDataModemFeature feature, const QString& label);
  [[nodiscard]] QString GetFeatureName(enumRtkDataModemFeature feature) const override;
  // Radio options are always accepted: SetRadioOption and ApplySettings answer Ok, so a radio
  // session can be made to fail only at its begin or its end.
  [[nodiscard]] bool SupportsRadioOption() const override { return true; }
  rtkReceiverError SetRadioOption(int option, int value) override;
  rtkReceiverError BeginRadioSession() override { return m_beginAnswer; }
  bool EndRadioSession() override { return m_endAnswer; }
  rtkReceiverError ApplySettings() override;
  bool SaveSettings(const CRtkDataModemParams& params) override;

  int m_type;
  bool m_connected = false;
  bool m_network = false;
  // NTRIP and correction piping are refused until a test sets these two to Ok.
  rtkReceiverError m_caster = rtkReceiverError::NotSupported;
  rtkReceiverError m_piping = rtkReceiverError::NotSupported;
  rtkReceiverError m_connectAnswer = rtkReceiverError::Ok;
  rtkReceiverError m_selectAnswer = rtkReceiverError::Ok;
  rtkReceiverError m_beginAnswer = rtkReceiverError::Ok;
  bool m_endAnswer = true;
  /// What DetectCorrectionType answers, and the format it reports.
  rtkReceiverError m_detectAnswer = rtkReceiverError::NotSupported;
  CorrectionFormat m_detected = CorrectionFormat::Unset;
  QStringList m_mountPoints;
  // These four count calls and are never reset here, so a test that reuses a link should compare
  // with the earlier value.
  int m_hangUps = 0;
  int m_connects = 0;
  int m_streams = 0;
  int m_stores = 0;
  QString m_selected;
  // Option and value of each call in order, repeats included: setting option 2 to 5 and then to 6
  // leaves {2, 5} and {2, 6}.
  std::vector<std::pair<int, int>> m_radioOptions;
  std::map<enumRtkDataModemFeature, QString> m_labels;
};

/// A receiver driver that uses the library's port as the base class has it, and asks for its mode with "MODE?\r",
/// answered by "MODE,<n>". Its capabilities and line limits are the test's.
class WiredReceiver : public CRtkReceiver {
 public:
  // Must differ from TestReceiver's 50, because ActiveReceiverTest has that brand joined while it
  // joins this one.
  static constexpr int kBrand = 51;

  explicit WiredReceiver(const QString& name) : CRtkReceiver(name) { SetInstBrand(kBrand); }

  [[nodiscard]] QString GetInstBrandName() const override { return "Wired"; }
  [[nodiscard]] bool IsValidModel(int /*model*/) const override { return true; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override;
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override;
  rtkReceiverError ReturnReceiverStatus(CRtkStatusOutputData& status) override;
  rtkReceiverError ReturnSatInfo(CRtkSvOutputData& satellites) override;

  [[nodiscard]] int GetMaxBaudRate() const override { return m_maxBaudRate; }
  [[nodiscard]] int GetMinBaudRate() const override { return m_minBaudRate; }
  [[nodiscard]] bool UsesParityDataBits() const override { return m_parityDataBits; }
  // Sends nothing, but notes the baud rate and parity in force at the call. The list m_tried thus
  // shows in which order line settings were in use when a wake-up was asked for.
  void WakeUpReceiver() override { m_tried.emplace_back(GetBaudRate(), GetParity()); }
  rtkReceiverError GetReceiverMode(rtkReceiverMode& mode) override;
  rtkReceiverError SetReceiverMode(rtkReceiverMode mode) override;
  rtkReceiverError GetPort(int& port) override;
  rtkReceiverError SetPortBaudRate(int receiverPort, int baudRate, int parity) override;
  [[nodiscard]] unsigned GetModemCaps(int type) const override;
  [[nodiscard]] std::unique_ptr<CRtkDataModem> CreateDataModem(int type) override;
  [[nodiscard]] bool IsCorrectionInputIdle() const override { return m_correctionsIdle; }
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat format) const override;
  [[nodiscard]] bool SupportsCorrectionFormat(CorrectionFormat format, int networkMode) const override;
  // The same delay for every command, and 0 while the test has set none.
  [[nodiscard]] int GetRadioCommandDelay(int /*command*/) const override { return m_radioDelay.value_or(0); }

  // Null when there is no link or when it is not a TestLink, as for a type outside
  // m_testLinkTypes; check it before use.
  [[nodiscard]] TestLink* Link() const { return dynamic_cast<TestLink*>(GetDataModem()); }

  // A query without an entry answers 0, so a new receiver reports no capabilities. The same holds
  // for m_modemCaps and link types.
  std::map<rtkReceiverCaps, std::uint32_t> m_caps;
  int m_maxBaudRate = 9600;
  int m_minBaudRate = -1;
  bool m_parityDataBits = false;
  int m_reportedPort = -1;
  bool m_correctionsIdle = true;
  /// The types of link that it makes, all test links; others are the library's.
  std::vector<int> m_testLinkTypes{0};
  std::map<int, unsigned> m_modemCaps;
  std::vector<std::pair<int, Parity>> m_tried;
  // Receiver port, baud rate and parity, in the order of SetPortBaudRate's parameters: a call with
  // 1, 38400 and 0 adds {1, 38400, 0}.
  std::vector<std::tuple<int, int, int>> m_portLines;
  rtkReceiverError m_portLineAnswer = rtkReceiverError::Ok;
  // Empty until SetReceiverMode is called, which tells no call apart from a call with the mode of
  // value 0.
  std::optional<rtkReceiverMode> m_modeSet;
  std::optional<int> m_radioDelay;
  // Returned whole by ReturnGpsPosition, whose result is this record's own m_error; a test sets a
  // failure there.
  CRtkPositionOutputData m_position;
  bool m_formatSupported = true;
};

}  // namespace rtk::test
