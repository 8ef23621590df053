/*
 * Puts a scripted receiver behind the receiver library and gives tests a fixture to drive it
 * through the library's exports. TestReceiver reads return the code in m_answer, while atomic
 * counters record opened and closed ports and position reads. The fixture's constructor joins the
 * brand and then starts the library; its destructor shuts down first and leaves the brand last, so
 * the library never runs without a factory for the test brand.
 */
#include "support/rtk/test_receiver.h"

#include "framework/settings/ini_file.h"

namespace rtk::test {

rtkReceiverError TestReceiver::GetReceiverInfo(CRtkReceiverInfo& info) {
  info.InitData();
  info.m_serialNumber = GetSerialNumber();
  info.m_filled = true;
  return m_answer;
}

rtkReceiverError TestReceiver::OpenPort(bool /*quiet*/) {
  if (m_portFails) return rtkReceiverError::PortNotOpened;
  // Counts changes from closed to open, not calls: two opens in a row leave m_opened at 1.
  // CloseCom counts the same way.
  if (!m_open) ++m_opened;
  m_open = true;
  return rtkReceiverError::Ok;
}

rtkReceiverError TestReceiver::CloseCom() {
  if (m_open) ++m_closed;
  m_open = false;
  return rtkReceiverError::Ok;
}

rtkReceiverError TestReceiver::ReturnGpsPosition(CRtkPositionOutputData& position) {
  // A test holding m_wire blocks the read here, so m_positionsRead rises only once the lock is
  // free.
  const std::scoped_lock wire(m_wire);
  ++m_positionsRead;
  position.InitData();
  position.m_error = m_answer;
  // The position is filled in even when m_answer is an error.
  position.m_position = {0.5, 0.25, 100};
  position.m_solutionType = SolutionType::Fixed;
  return m_answer;
}

rtkReceiverError TestReceiver::ReturnReceiverStatus(CRtkStatusOutputData& status) {
  status.InitData();
  status.m_error = m_answer;
  return m_answer;
}

rtkReceiverError TestReceiver::ReturnSatInfo(CRtkSvOutputData& satellites) {
  satellites = {};
  satellites.m_error = m_answer;
  return m_answer;
}

ReceiverLibraryTest::ReceiverLibraryTest() {
  JoinReceiverBrand(TestReceiver::kBrand,
                    [](int /*model*/, const QString& name) { return std::make_unique<TestReceiver>(name); });
  rtkInitializeDLL();
}

ReceiverLibraryTest::~ReceiverLibraryTest() {
  rtkShutdownRtkDll();
  LeaveReceiverBrand(TestReceiver::kBrand);
}

void ReceiverLibraryTest::Restart() {
  rtkShutdownRtkDll();
  rtkInitializeDLL();
}

bool ReceiverLibraryTest::Add(const QString& name, int brand, int model, int port) {
  return rtkRegisterInstrument({.m_name = name,
                                .m_brand = brand,
                                .m_model = model,
                                .m_type = InstType::GnssReceiver,
                                .m_serialNumber = name + "-serial",
                                .m_port = port,
                                .m_baudRate = 9600});
}

ReceiverHandle ReceiverLibraryTest::AddRegisteredCapabilities(const QString& name, int capabilities) {
  CRxSettingsBlock registration;
  rtkGetRxSettingsBlock(rtkGetInstrument(name), registration);
  // The bits are merged into the block just read: 1 registered and 4 added give 5, and the other
  // settings stay.
  registration.m_capabilities |= capabilities;
  EXPECT_TRUE(rtkEditRegisteredInstrument(registration));
  return rtkSetActiveInstrument(name);
}

QStringList ReceiverLibraryTest::RegisteredNames() {
  QStringList names;
  for (int index = 0; index < rtkGetNumberOfRegisteredInstruments(); ++index) {
    names << rtkGetInstrumentHeader(index)->GetUserAssignedName();
  }
  return names;
}

TestReceiver* ReceiverLibraryTest::Find(const QString& name) {
  // The cast through CRtkReceiver comes first because dynamic_cast needs a class type; a receiver
  // of another class gives null.
  return dynamic_cast<TestReceiver*>(
      const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(rtkGetInstrument(name))));
}

QString ReceiverLibraryTest::Stored(const QString& receiver, const QString& key) {
  CIniFile file("Receivers.ini");
  EXPECT_TRUE(file.Open());
  return file.GetString(CInstHeader::SectionName(receiver), key, "(missing)");
}

}  // namespace rtk::test
