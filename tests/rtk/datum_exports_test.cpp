/*
 * Follows RTCM datum messages from a raw byte stream to the exported functions a program calls.
 * Deliver feeds frames in pieces to NetworkRover, which puts them together, decodes them into its
 * stored parameters or grid and signals the library. Notices collects the events the library sends
 * in turn, and a test waits for one before it asks through the receiver's handle. A transformation
 * that announces a grid counts as new only once the grid of the same system has come, and fetching
 * either one marks just that one as taken.
 */
#include <array>
#include <numbers>
#include <random>

#include "framework/system/device_messages.h"
#include "rtk/decoders/correction_decoders.h"
#include "rtk/decoders/datum_decoding.h"
#include "rtk/library/receiver_messages.h"
#include "support/rtk/correction_frames.h"
#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

constexpr double kArcSecond = std::numbers::pi / 648000;

/// A receiver that takes the datum messages out of its correction stream, as a board does on its reader thread.
class NetworkRover : public TestReceiver {
 public:
  static constexpr int kBrand = 52;

  explicit NetworkRover(const QString& name) : TestReceiver(name) { SetInstBrand(kBrand); }

  // The capability follows m_deliversDatum, so a test can withdraw it while a message is waiting.
  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::RtcmDatumMessages && m_deliversDatum ? 1 : 0;
  }

  // One call may bring part of a frame or several frames. The stream decoder keeps what is
  // incomplete for the next call, and the loop takes out every frame that is whole.
  void Receive(const QByteArray& bytes) {
    m_stream.AddBytes(bytes);
    std::array<char, kFrameCapacity> frame{};
    qsizetype length = 0;
    while (m_stream.GetMessage(frame, length)) {
      // The message from its number on: without the preamble and the length, with the CRC left at the end.
      const auto message =
          std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), static_cast<std::size_t>(length))
              .subspan(kHeaderLength);
      // The lock covers only the writing of the stored structures. It is released before the
      // signals, because a call back into one of the Return methods would otherwise wait for a
      // mutex that this thread already holds.
      std::unique_lock lock(m_lock);
      const DatumMessage decoded = DecodeRtcmDatumMessage(message, m_parameters, m_grid);
      lock.unlock();
      if (decoded == DatumMessage::Parameters) SignalDatumParametersReceived();
      if (decoded == DatumMessage::ResidualGrid) SignalResidualGridReceived();
    }
  }

  // The copy is made under the lock, so a caller cannot get parameters that Receive is still
  // writing.
  rtkReceiverError ReturnRTCMDatumParameters(CDatumRTCMParameters& parameters) override {
    const std::scoped_lock lock(m_lock);
    parameters = m_parameters;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError ReturnRTCMDatumResGrid(CDatumRTCMResGrid& grid) override {
    const std::scoped_lock lock(m_lock);
    grid = m_grid;
    return rtkReceiverError::Ok;
  }

  bool m_deliversDatum = true;

 private:
  // The longest RTCM 3 frame has 3 bytes of header, 1023 of message and 3 of CRC, 1029 in all, and
  // so fits.
  static constexpr std::size_t kFrameCapacity = 1030;
  static constexpr std::size_t kHeaderLength = 3;

  CRtcm3Decoder m_stream{4096};
  std::mutex m_lock;
  CDatumRTCMParameters m_parameters;
  CDatumRTCMResGrid m_grid;
};

/// The library's notices, in the order they came.
struct Notices : MessageTarget {
  // The handle must be opened first, since it is what the library gets as the target of its
  // events.
  Notices() {
    OpenHandle();
    SetReceiverEventTarget(GetHandle());
  }
  // Takes the target away again, so that the library sends no event to a window that is gone.
  ~Notices() override { SetReceiverEventTarget(WindowHandle::None); }
  Param WindowProc(const Message& message) override {
    if (message.id == framework::ReceiverAutoMessage())
      kinds.push_back(static_cast<ReceiverEvent>(message.wParam.As<int>()));
    return {};
  }
  // An event that came before the wait counts too, because kinds keeps everything received. To
  // wait for a second one of the same kind, a test has to clear the list first.
  bool WaitFor(ReceiverEvent kind) {
    return ::test::Surveyor::WaitUntil([&] { return std::ranges::count(kinds, kind) > 0; });
  }

  std::vector<ReceiverEvent> kinds;
};

QByteArray Message(const BitWriter& writer) {
  const std::vector<std::uint8_t> bytes = writer.Bytes();
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

/// A Molodenski-Badekas transformation from ETRS89 to a local datum; with a grid, the indicator says so.
QByteArray Transformation(bool withGrid) {
  BitWriter w;
  w.Put(1022, 12).Put(6, 5).Text("ETRS89").Put(5, 5).Text("LOCAL");
  // The second field here, ten bits wide, announces the messages that belong to the
  // transformation; the decoder gives it back as m_transformationMessages.
  w.Put(3, 8).Put(withGrid ? 1 : 0, 10).Put(0, 5).Put(1, 4).Put(1, 2);
  w.Put(27000, 19).Put(4500, 20).Put(1800, 14).Put(3600, 14);
  // The shifts are in millimetres: 565040 is 565.040 m. The rotations below are in units of
  // 0.00002 arc-seconds, so -27800000 is -556 arc-seconds.
  w.Put(565040, 23).Put(49910, 23).Put(465840, 23);
  w.Put(-20300000, 32).Put(-16900000, 32).Put(-27800000, 32);
  w.Put(409400, 25);
  w.Put(3903453000LL, 35).Put(368135000, 35).Put(5012970000LL, 35);
  w.Put(8137000, 24).Put(6752314, 25).Put(7397000, 24).Put(6078963, 25);
  w.Put(2, 3).Put(3, 3);
  return Rtcm3Frame(Message(w));
}

/// The residuals on a grid near the transformation's origin: residual i is i - 8 in each unit.
QByteArray ResidualGrid(int system = 3) {
  BitWriter w;
  w.Put(1023, 12).Put(system, 8).Put(1, 1).Put(1, 1);
  w.Put(378000, 21).Put(36000, 22).Put(120, 12).Put(240, 12);
  w.Put(-5, 8).Put(7, 8).Put(-120, 15);
  for (int i = 0; i < 16; ++i) w.Put(i - 8, 9).Put(i - 8, 9).Put(i - 8, 9);
  w.Put(1, 2).Put(2, 2).Put(3, 3).Put(4, 3).Put(60310, 16);
  return Rtcm3Frame(Message(w));
}

/// A station position message, which is no datum message.
QByteArray StationPosition() {
  BitWriter w;
  w.Put(1005, 12).Put(2003, 12).Put(0, 6).Put(7, 4).Put(39034530000LL, 38).Put(0, 2);
  w.Put(3681350000LL, 38).Put(0, 2).Put(50129700000LL, 38);
  return Rtcm3Frame(Message(w));
}

/// The stream as a link hands it over: in pieces of odd sizes, with line noise before each frame.
void Deliver(NetworkRover& rover, const std::vector<QByteArray>& frames) {
  // The fixed seed gives the same noise and the same pieces in each run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  QByteArray stream;
  for (const QByteArray& frame : frames) {
    // The remainder is at most 0xD2. The noise therefore never holds 0xD3, the byte that starts an
    // RTCM 3 frame, and cannot be taken for the start of one.
    for (int i = 0; i < 20; ++i) stream.append(static_cast<char>(random() % 0xD3));
    stream.append(frame);
  }
  for (qsizetype at = 0; at < stream.size();) {
    // Pieces are 1 to 37 bytes long, so headers and messages get split. At the end mid gives only
    // what is left, and the position passes the size and ends the loop.
    const qsizetype piece = 1 + static_cast<qsizetype>(random() % 37);
    rover.Receive(stream.mid(at, piece));
    at += piece;
  }
}

using DatumExports = ActiveReceiverTest<NetworkRover>;

TEST_F(DatumExports, ATransformationAndItsGridFromTheStreamReachTheProgram) {
  ASSERT_NE(m_rover, nullptr);
  Notices notices;
  Deliver(*m_rover, {StationPosition(), Transformation(true)});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewDatumParameters));
  // The event and the question differ: the event tells that a transformation was decoded, while
  // this answers true only when everything it announces is there.
  EXPECT_FALSE(rtkNewRTCMDatumParameters(m_handle)) << "its grid has not come yet";
  EXPECT_FALSE(rtkNewRTCMDatumResGrid(m_handle));

  Deliver(*m_rover, {ResidualGrid(), StationPosition()});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewResidualGrid));
  EXPECT_TRUE(rtkNewRTCMDatumParameters(m_handle));
  EXPECT_TRUE(rtkNewRTCMDatumResGrid(m_handle));

  CDatumRTCMParameters parameters;
  ASSERT_EQ(rtkReturnRTCMDatumParameters(m_handle, parameters), rtkReceiverError::Ok);
  EXPECT_TRUE(parameters.IsValid());
  EXPECT_EQ(parameters.m_messageNumber, 1022);
  EXPECT_EQ(parameters.m_sourceName, "ETRS89");
  EXPECT_EQ(parameters.m_targetName, "LOCAL");
  EXPECT_EQ(parameters.m_transformationMessages, 1);
  EXPECT_DOUBLE_EQ(parameters.m_originLatitude, 54000 * kArcSecond);
  EXPECT_NEAR(parameters.m_translation.x, 565.040, 1e-9);
  EXPECT_NEAR(parameters.m_rotation.z, -27800000 * 0.00002 * kArcSecond, 1e-15);
  EXPECT_NEAR(parameters.m_scale, 1 + 4.094e-6, 1e-15);
  EXPECT_NEAR(parameters.m_rotationPoint.x, 3903453.0, 1e-6);
  EXPECT_NEAR(parameters.m_targetSemiMajorAxis, 6377397.0, 1e-6);
  EXPECT_FALSE(rtkNewRTCMDatumParameters(m_handle)) << "taken";
  EXPECT_TRUE(rtkNewRTCMDatumResGrid(m_handle)) << "the grid waits on its own";

  CDatumRTCMResGrid grid;
  ASSERT_EQ(rtkReturnRTCMDatumResGrid(m_handle, grid), rtkReceiverError::Ok);
  EXPECT_EQ(grid.m_messageNumber, 1023);
  EXPECT_TRUE(grid.m_horizontalShift && grid.m_verticalShift);
  EXPECT_DOUBLE_EQ(grid.m_originLatitude, 189000 * kArcSecond);
  for (std::size_t i = 0; i < 16; ++i) {
    const double residual = static_cast<double>(i) - 8;
    // The means were sent as -5 thousandths of an arc-second and -120 centimetres. At point 0 the
    // residual is -8, so the height is -1.20 - 0.008 = -1.208 m.
    EXPECT_NEAR(grid.m_latitudeResiduals[i], (-0.005 + residual * 0.00003) * kArcSecond, 1e-15) << i;
    EXPECT_NEAR(grid.m_heightResiduals[i], -1.20 + residual * 0.001, 1e-12) << i;
  }
  EXPECT_EQ(grid.m_modifiedJulianDay, 60310);
  EXPECT_FALSE(rtkNewRTCMDatumResGrid(m_handle));
}

// A network may serve two systems, each with its transformation and its grid.
TEST_F(DatumExports, AGridOfAnotherSystemDoesNotCompleteATransformation) {
  Notices notices;
  Deliver(*m_rover, {Transformation(true), ResidualGrid(4)});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewResidualGrid));
  EXPECT_FALSE(rtkNewRTCMDatumParameters(m_handle)) << "system 4's grid is no part of system 3's transformation";

  // Without this the wait below would end at once on the event of system 4's grid.
  notices.kinds.clear();
  Deliver(*m_rover, {ResidualGrid(3)});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewResidualGrid));
  EXPECT_TRUE(rtkNewRTCMDatumParameters(m_handle));
  CDatumRTCMResGrid grid;
  ASSERT_EQ(rtkReturnRTCMDatumResGrid(m_handle, grid), rtkReceiverError::Ok);
  // The grid handed out is the one that came last, not the one of system 4 that was never fetched.
  EXPECT_EQ(grid.m_systemIdentification, 3);
}

TEST_F(DatumExports, ATransformationWithoutAGridIsNewOnItsOwn) {
  Notices notices;
  Deliver(*m_rover, {Transformation(false)});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewDatumParameters));
  EXPECT_TRUE(rtkNewRTCMDatumParameters(m_handle));
  EXPECT_FALSE(rtkNewRTCMDatumResGrid(m_handle));
}

TEST_F(DatumExports, AReceiverWithoutDatumMessagesRefusesThemAndKeepsWhatWaits) {
  Notices notices;
  Deliver(*m_rover, {Transformation(false)});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewDatumParameters));
  // The capability goes only after the transformation has been stored, so the calls below meet a
  // receiver that holds one but may not deliver it.
  m_rover->m_deliversDatum = false;
  CDatumRTCMParameters parameters;
  EXPECT_EQ(rtkReturnRTCMDatumParameters(m_handle, parameters), rtkReceiverError::NotSupported);
  CDatumRTCMResGrid grid;
  EXPECT_EQ(rtkReturnRTCMDatumResGrid(m_handle, grid), rtkReceiverError::NotSupported);
  EXPECT_FALSE(rtkNewRTCMDatumParameters(m_handle));
  m_rover->m_deliversDatum = true;
  EXPECT_TRUE(rtkNewRTCMDatumParameters(m_handle)) << "the refusal took nothing";
  // The refusal left the caller's structure as it was, without valid parameters.
  EXPECT_FALSE(parameters.IsValid());

  // Without a receiver the fetching functions answer with an error, while the questions can only
  // say false.
  EXPECT_EQ(rtkReturnRTCMDatumParameters(nullptr, parameters), rtkReceiverError::NoReceiver);
  EXPECT_EQ(rtkReturnRTCMDatumResGrid(nullptr, grid), rtkReceiverError::NoReceiver);
  EXPECT_FALSE(rtkNewRTCMDatumParameters(nullptr));
  EXPECT_FALSE(rtkNewRTCMDatumResGrid(nullptr));
}

TEST_F(DatumExports, AShortTransformationInTheStreamIsNotTakenForOne) {
  QByteArray shortMessage = Transformation(false).mid(3);
  // The first 3 bytes were the frame header. At the end go the 3 bytes of CRC and 10 of the
  // message. Rtcm3Frame wraps the rest with a new length and CRC, so the stream accepts the frame
  // and only the datum decoder can notice the missing fields.
  shortMessage.chop(3 + 10);
  Notices notices;
  // The grid behind it is fetched after the parameters would have been.
  Deliver(*m_rover, {Rtcm3Frame(shortMessage), ResidualGrid()});
  ASSERT_TRUE(notices.WaitFor(ReceiverEvent::NewResidualGrid));
  EXPECT_EQ(std::ranges::count(notices.kinds, ReceiverEvent::NewDatumParameters), 0);
  EXPECT_FALSE(rtkNewRTCMDatumParameters(m_handle));
}

}  // namespace
}  // namespace rtk::test
