#include "corvane/gnss/ui/receivers/gnss_link_connection.h"

#include "corvane/format/gnss_receiver_fixture.h"
#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "rtk/records/survey_settings.h"

namespace corvane {
namespace {

constexpr int kDecodingBrand = 53;
/// The modem capability of a link that reaches a network and can tell what it sends.
constexpr unsigned kNetworkLink = 0x4;
constexpr int kStreamLinkKind = 2;

/// A network rover whose modem can tell a stream from a caster, and whose telling a test decides.
class DecodingRover : public CapableReceiver {
 public:
  using CapableReceiver::CapableReceiver;
  [[nodiscard]] unsigned GetModemCaps(int /*type*/) const override { return kNetworkLink; }
  rtkReceiverError DecodeNetworkConnection(rtkNetworkType& type, RTKMODEM_SELECTION /*link*/) override {
    ++m_decodings;
    type = m_decoded;
    return m_decodeAnswer;
  }
  [[nodiscard]] CorrectionFormat GetCorrectionFormat() const override { return m_formatFound; }

  rtkNetworkType m_decoded = rtkNetworkType::Streaming;
  rtkReceiverError m_decodeAnswer = rtkReceiverError::Ok;
  CorrectionFormat m_formatFound = CorrectionFormat::Rtcm30;
  int m_decodings = 0;
};

class NetworkRoverLink : public rtk::test::ReceiverLibraryTest {
 protected:
  NetworkRoverLink() {
    JoinReceiverBrand(kDecodingBrand,
                      [](int /*model*/, const QString& name) { return std::make_unique<DecodingRover>(name); });
    Restart();
    GetSettings().m_general.operatingMode = OperatingMode::Gnss;
    EXPECT_TRUE(Add("Rover", kDecodingBrand));
    m_handle = rtkSetActiveInstrument("Rover");
    rover = dynamic_cast<DecodingRover*>(ReceiverLibrary().FindRegisteredReceiver("Rover"));
    rtkSetSetupType(m_handle, rtkSetupType::NetworkRover);
    GetGnssConnectionChoices() = {};
  }
  ~NetworkRoverLink() override {
    ReleaseGnssNetworksManager();
    LeaveReceiverBrand(kDecodingBrand);
  }

  /// Makes a network of that mode the current one.
  static void ChooseNetwork(GnssNetworkMode mode, DetectedNetworkType detected = DetectedNetworkType::NotDetected) {
    CGnssNetworkData network;
    network.m_mode = mode;
    network.m_detectedNetworkType = detected;
    network.m_address = "caster.example";
    network.m_port = 2101;
    ASSERT_TRUE(GetGnssNetworksManager().WriteNetwork("Metro", network));
    ASSERT_TRUE(GetGnssNetworksManager().SetCurrentNetwork("Metro"));
  }

  static CGnssNetworkData Stored() {
    CGnssNetworkData network;
    EXPECT_TRUE(GetGnssNetworksManager().ReadNetwork("Metro", network));
    return network;
  }

  [[nodiscard]] int LinkKind() const {
    CSurveySettingsBlock block;
    EXPECT_EQ(rtkGetSurveySettings(m_handle, block, RTKMODEM_SELECTION::Primary), rtkReceiverError::Ok);
    return block.m_gpsMode;
  }

  ReceiverHandle m_handle = nullptr;
  DecodingRover* rover = nullptr;
  ::test::Surveyor surveyor;
};

TEST_F(NetworkRoverLink, AStreamFoundByTheReceiverKeepsItsFormatForTheNetworkAndTheReceiverDecodesIt) {
  ChooseNetwork(GnssNetworkMode::RoverDetect);
  ASSERT_TRUE(ConnectNetworkCorrections(false, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(rover->m_decodings, 1);
  EXPECT_EQ(Stored().m_detectedNetworkType, DetectedNetworkType::Stream);
  EXPECT_EQ(Stored().m_correctionFormat, CorrectionFormat::Rtcm30);
  EXPECT_EQ(rover->GetNetworkCorrectionFormat(), CorrectionFormat::Rtcm30);
  EXPECT_EQ(LinkKind(), kStreamLinkKind);
  EXPECT_EQ(GetGnssConnectionChoices().lastRoverNetwork, "Metro");

  // Known to stream, the network is not detected again; the receiver gets the format the network keeps.
  rover->m_formatFound = CorrectionFormat::Automatic;
  rover->SetNetworkCorrectionFormat(CorrectionFormat::Unset);
  ASSERT_TRUE(ConnectNetworkCorrections(false, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(rover->m_decodings, 1);
  EXPECT_EQ(rover->GetNetworkCorrectionFormat(), CorrectionFormat::Rtcm30);
  EXPECT_TRUE(surveyor.Messages().isEmpty());
}

TEST_F(NetworkRoverLink, IsRefusedWhenTheReceiverCannotTellTheNetworkOrItIsNoRoversNetwork) {
  ChooseNetwork(GnssNetworkMode::BaseAddress);
  EXPECT_FALSE(ConnectNetworkCorrections(false, RTKMODEM_SELECTION::Primary));
  EXPECT_TRUE(surveyor.Messages().isEmpty());
  EXPECT_EQ(rover->m_decodings, 0);

  ChooseNetwork(GnssNetworkMode::RoverDetect);
  rover->m_decodeAnswer = rtkReceiverError::Failed;
  surveyor.ExpectMessage(QString());  // the receiver library's own words
  EXPECT_FALSE(ConnectNetworkCorrections(false, RTKMODEM_SELECTION::Primary));
  EXPECT_EQ(Stored().m_detectedNetworkType, DetectedNetworkType::NotDetected);
  EXPECT_TRUE(GetGnssConnectionChoices().lastRoverNetwork.isEmpty());
}

}  // namespace
}  // namespace corvane
