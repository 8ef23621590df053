/*
 * Declares a receiver board whose behaviour is plain data: a test fills the public fields, lets
 * the receiver code call the object, then reads the recorded calls and inputs back. Queries return
 * fields or constants, and commands mostly return what Answer finds under their name. Some calls
 * leave no trace in the call list, among them the const queries, ReadModemData, GetParameter and
 * plain setters such as SetComProvider, so a test cannot wait for those there.
 */
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QStringList>

#include "rtk/technologies/rtk_technology.h"

namespace rtk::test {

/// A board family whose answers a test sets, which notes every operation that the receiver calls in `m_calls`.
/// Parameters come from `m_values` with the receive tick of now, unless `m_stale`.
class FakeTechnology : public CRtkTechnology {
 public:
  // The model given here is what GetModelNumber returns. Identify reports m_identifiedAs instead,
  // so a test can let a board of one model answer as another.
  explicit FakeTechnology(TechnologyModel model = TechnologyModel::Meridia25) : m_model(model) {}

  [[nodiscard]] TechnologyModel GetModelNumber() const override { return m_model; }
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  [[nodiscard]] bool HasFeature(TechnologyFeature feature) const override { return m_features.contains(feature); }
  void GetSetupTypeList(std::vector<rtkSetupType>& types) const override { types = {rtkSetupType::Rover}; }
  [[nodiscard]] QString GetSetupTypeName(rtkSetupType /*type*/) const override { return {}; }
  [[nodiscard]] CorrectionFormat GetDefaultCorrectionFormat() const override { return CorrectionFormat::QtrPlus; }
  void GetCorrectionFormatList(std::vector<CorrectionFormat>& formats) const override {
    // The default format, QtrPlus, is not in this list, so a test can tell a format taken from the
    // list from the default.
    formats = {CorrectionFormat::Qtr};
  }
  [[nodiscard]] CorrectionFormat GetCompatibleCorrectionFormat(CorrectionFormat wanted) const override {
    // No format is ever replaced by another, so what the receiver asks for is what reaches the
    // setup calls unless the receiver itself changes it.
    return wanted;
  }
  [[nodiscard]] bool IsCorrectionFormatUsable(CorrectionFormat /*format*/, int /*link*/) const override { return true; }
  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  void GetPortNameList(QStringList& names) const override { names = m_portNames; }
  [[nodiscard]] bool SupportsStationId(rtkSetupType /*type*/, CorrectionFormat /*format*/) const override {
    return m_stationId;
  }
  rtkReceiverError SetupBase(CorrectionFormat format, CRtkInputData& input) override;
  rtkReceiverError SetupRover(CorrectionFormat format, CRtkInputData& input) override;
  // Only noted: m_cache keeps its texts, so a test can still read them afterwards.
  void ResetCachedData() override { Note("ResetCachedData"); }
  rtkReceiverError ResetToRover() override { return Answer("ResetToRover"); }
  rtkReceiverError SaveConfiguration() override { return Answer("SaveConfiguration"); }
  rtkReceiverError SetElevationCutoff(double degrees) override;
  rtkReceiverError EnableSv(rtkSvSystem /*system*/, int /*prn*/) override { return Answer("EnableSv"); }
  rtkReceiverError DisableSv(rtkSvSystem /*system*/, int /*prn*/) override { return Answer("DisableSv"); }
  rtkReceiverError EnableAllSv() override { return Answer("EnableAllSv"); }
  rtkReceiverError GetSupportedSvTracking(unsigned& mask) override;
  rtkReceiverError GetSvTracking(unsigned& mask) override;
  rtkReceiverError SetSvTracking(unsigned mask) override;
  rtkReceiverError GetDefaultSvTracking(unsigned& mask) override;
  int SetModemPort(int receiverPort) override;
  // Kept for the test to read but not applied: ReadModemData returns at once, even when no reply
  // is waiting.
  void SetModemReadTimeout(std::uint32_t milliseconds) override { m_readTimeout = milliseconds; }
  rtkReceiverError StartModemPassThrough() override { return Answer("StartModemPassThrough"); }
  rtkReceiverError StopModemPassThrough() override { return Answer("StopModemPassThrough"); }
  void FlushModemData() override { Note("FlushModemData"); }
  /// Hands out `m_modemReplies` one at a time, one per read.
  rtkReceiverError ReadModemData(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& count) override;
  // Successive writes run together in m_modemWritten, and the bytes are kept even when the
  // scripted answer is a failure.
  rtkReceiverError WriteModemData(const std::uint8_t* bytes, int count) override;
  rtkReceiverError SetInternalRadioPower(bool /*on*/) override { return Answer("SetInternalRadioPower"); }
  rtkReceiverError SetGgaOutput(int receiverPort, bool on) override;
  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int /*type*/) const override { return "Fake radio"; }
  [[nodiscard]] int GetModemConnectionKind(int /*type*/) const override { return 3; }
  // Neither noted nor open to scripting, unlike GetModemPortSettings: it returns Ok whatever
  // m_answers holds.
  rtkReceiverError GetDefaultModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int type, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return 0; }
  [[nodiscard]] int GetInternalRadioModem() const override { return m_internalRadio; }
  rtkReceiverError SendModemCommand(const QString& /*command*/, QString& /*reply*/) override {
    // The reply stays as the caller passed it, and the call is not noted.
    return rtkReceiverError::NotSupported;
  }
  rtkReceiverError GetReceiverInfo(CRtkReceiverInfo& info) override;
  rtkReceiverError GetParameter(RtkParameters key, CRtkParameterContainer& value) override;
  rtkReceiverError GetParameters(const CRtkParameterList& keys, CRtkParameterBlock& block) override;
  [[nodiscard]] bool GetStatusFlag(TechnologyStatus which) override { return m_flags.contains(which); }
  void ReadRawData(framework::CCircularBuffer& /*buffer*/) override {}
  /// 1, the least level there is, as a board answers for a voltage of 0.
  /// The volts in tenths, so that a test sees which voltage was measured.
  [[nodiscard]] int GetBatteryLevel(double volts, std::uint32_t /*tick*/) override {
    // Rounds to the nearest tenth: 12.34 volts gives 123.
    return static_cast<int>(std::lround(volts * 10));
  }
  rtkReceiverError StartDataCollection(CRtkInputData& /*input*/) override { return Answer("StartDataCollection"); }
  rtkReceiverError StopDataCollection(CRtkInputData& /*input*/) override { return Answer("StopDataCollection"); }
  rtkReceiverError ResetKalmanFilter() override { return Answer("ResetKalmanFilter"); }
  [[nodiscard]] QString FormatEpochCounter(int /*first*/, int /*epochs*/, bool /*flag*/) override { return {}; }
  [[nodiscard]] QString EpochCounterTag(bool /*flag*/) const override { return {}; }
  rtkReceiverError StartLogging(CRtkInputData& /*input*/) override { return Answer("StartLogging"); }
  rtkReceiverError StopLogging() override { return Answer("StopLogging"); }
  [[nodiscard]] bool PPIntervalSupported(int /*seconds*/) const override { return true; }
  // The list stays as the caller passed it, so Ok with an empty list stands for a board without
  // files.
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& /*files*/) override { return Answer("GetListOfRxFiles"); }
  rtkReceiverError DownloadFile(const QString& /*name*/) override { return Answer("DownloadFile"); }
  rtkReceiverError DeleteFile(const QString& /*name*/) override { return Answer("DeleteFile"); }
  rtkReceiverError UndeleteFile(const QString& /*name*/) override { return Answer("UndeleteFile"); }
  rtkReceiverError SendCorrectionData(CCorrectionDataBlock /*block*/) override { return Answer("SendCorrectionData"); }
  // Identify reads the line settings through this pointer when m_answersAt is set, so the provider
  // must live as long as Identify may be called.
  void SetComProvider(framework::CComProvider* provider) override { m_provider = provider; }
  rtkReceiverError StartCommunication() override { return Answer("StartCommunication"); }
  rtkReceiverError StopCommunication() override { return Answer("StopCommunication"); }
  int StopReaderThread() override;
  rtkReceiverError GetConnectedPort(int& port) override;
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;
  // The three arguments keep the caller's values, whatever the answer is.
  rtkReceiverError DetectComSettings(int& /*port*/, int& /*baudRate*/, int& /*parity*/) override {
    return Answer("DetectComSettings");
  }
  rtkReceiverError SetPortBaudRate(int receiverPort, int& baudRate, int& parity) override;
  rtkReceiverError ResetReceiver() override { return Answer("ResetReceiver"); }
  rtkReceiverError FactoryResetReceiver() override { return Answer("FactoryResetReceiver"); }
  [[nodiscard]] int GetCacheDataCount() const override { return static_cast<int>(m_cache.size()); }
  // The index must lie below m_cache.size(). Neither this nor SetCacheData grows the vector, so a
  // test sizes m_cache before the receiver uses it.
  [[nodiscard]] QString GetCacheData(int index) const override { return m_cache[index]; }
  void SetCacheData(int index, const QString& text) override { m_cache[index] = text; }
  [[nodiscard]] int GetBrandOptionCount() const override { return static_cast<int>(m_optionNames.size()); }
  [[nodiscard]] QString GetBrandOptionName(int index) const override { return m_optionNames[index]; }
  void GetBrandOptionChoices(int /*index*/, QStringList& choices) const override { choices = {"Off", "On"}; }
  // An option without an entry makes at() throw std::out_of_range; m_optionDefault does not stand
  // in for it. SetBrandOptionValue adds the missing entry.
  [[nodiscard]] int GetBrandOptionValue(int index) const override { return m_optionValues.at(index); }
  [[nodiscard]] int GetBrandOptionDefault(int /*index*/) const override { return m_optionDefault; }
  void SetBrandOptionValue(int index, int value) override { m_optionValues[index] = value; }
  // The three heights come from one field, so the antenna passed in makes no difference to them.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& /*antenna*/) const override { return m_antennaHeight; }
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& /*antenna*/) const override { return m_antennaHeight; }
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& /*antenna*/) const override { return m_antennaHeight; }
  rtkReceiverError GetAntiTheftStatus(bool& on) override;

  /// The calls in order; a failing one is noted too.
  std::vector<QString> m_calls;
  /// What an operation of that name answers; Ok when it has none.
  std::map<QString, rtkReceiverError> m_answers;
  TechnologyModel m_model;
  /// What Identify reports.
  TechnologyModel m_identifiedAs = TechnologyModel::Meridia25;
  std::map<rtkReceiverCaps, std::uint32_t> m_caps;
  std::set<TechnologyFeature> m_features;
  std::set<TechnologyStatus> m_flags;
  QStringList m_portNames{"COM1", "COM2"};
  std::vector<int> m_baudRates{9600, 38400};
  std::vector<int> m_parities{0, 1};
  /// Identify succeeds only at this line, when it is set.
  std::optional<std::pair<int, int>> m_answersAt;
  // Not owned: the destructor leaves it alone.
  framework::CComProvider* m_provider = nullptr;
  // Read by GetParameter and GetParameters. A TimeStamp entry counts only for GetParameter, as the
  // other makes its own stamp.
  std::map<RtkParameters, CRtkParameter> m_values;
  // Ages only the stamp from GetParameters; the other values in the block stay as set.
  bool m_stale = false;
  bool m_stationId = true;
  // The modem list holds only type 0, so with -1 none of the listed modems is the internal radio.
  int m_internalRadio = -1;
  // The port passed to SetModemPort, not the number it returned; -1 until the first call.
  int m_modemPort = -1;
  std::uint32_t m_readTimeout = 0;
  // Put in the order in which the reads should see them. Each read uses up one entry, however
  // small its buffer, so a long reply is not spread over two reads.
  std::vector<QByteArray> m_modemReplies;
  QByteArray m_modemWritten;
  CRtkReceiverInfo m_info;
  double m_antennaHeight = kUnset;
  // The names alone set the option count. The values sit in a map under the same index, so two
  // names go with entries 0 and 1 in m_optionValues.
  QStringList m_optionNames;
  std::map<int, int> m_optionValues;
  int m_optionDefault = 0;
  std::vector<QString> m_cache;
  double m_cutoff = -1;
  // Written by both SetupBase and SetupRover; m_calls tells which of them came last.
  CRtkInputData m_lastInput;
  // Lets a test see that the object was destroyed after giving up ownership of it. The bool must
  // outlive the object.
  bool* m_deleted = nullptr;
  /// Runs when the base is set up.
  std::function<void()> m_onSetupBase;

  ~FakeTechnology() override {
    if (m_deleted) *m_deleted = true;
  }

 private:
  // Called directly where the result is not an rtkReceiverError, as in SetModemPort or
  // StopReaderThread. An entry in m_answers under such a name has no effect.
  void Note(const QString& call) { m_calls.push_back(call); }
  rtkReceiverError Answer(const QString& call);
};

}  // namespace rtk::test
