#include "corvane/settings/ui/instrument_selection_page.h"

#include <optional>

#include <QTemporaryFile>

#include "corvane/gnss/ui/assist/gps_assist_dialogs.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "instruments/codes.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2173};
constexpr ControlId kListPlace{1739};
constexpr ControlId kImport{289};
constexpr ControlId kExport{2560};
constexpr ControlId kGnssAssist{2941};
constexpr int kRowHeight = 48;

constexpr TextId kNoProfileChosen{3796};
constexpr TextId kDefaultNotImported{3891};
constexpr TextId kDefaultNotExported{3892};
constexpr TextId kReplaceProfile{3897};
constexpr TextId kUnreadableProfile{3898};
constexpr TextId kProfileNotTaken{3899};
constexpr TextId kOtherType{3901};
constexpr TextId kOtherBrand{3902};
constexpr TextId kTypeNotImported{4101};
constexpr TextId kProfileFiles{4297};
constexpr TextId kNoRegistration{5156};
constexpr TextId kCannotWriteProfile{1523};
constexpr TextId kFirstTypeName{4103};  // Followed by the names of the other types, in their order.

const QString kProfileExtension = "cvi";

/// Tells the surveyor why a step stopped.
void Tell(TextId text) {
  MessageBoxById(text);
}

bool Refuse(TextId text) {
  Tell(text);
  return false;
}

bool IsDefaultName(const QString& name) {
  return name.compare(iGetDefaultInstrumentName(), Qt::CaseInsensitive) == 0;
}

/// Only total stations, rangefinders and levels have profiles here.
bool IsImportableType(InstType type) {
  return type == InstType::TotalStation || type == InstType::LaserRangefinder || type == InstType::Level;
}

QString TypeName(InstType type) {
  if (type == InstType::Unknown) return {};
  return LoadResourceString(TextId{kFirstTypeName.number + static_cast<unsigned>(type)});
}

QString ProfileFilter() {
  return LoadResourceString(kProfileFiles) + u'|';
}

/// Reads the driver's settings of a profile into the named instrument. False when it said why not.
bool LoadDriverSettings(const QString& name, const QString& path, std::uint32_t offset) {
  if (iLoadInstrumentFromFile(name, path, offset)) return true;
  const bool unreadable = iGetLastError(iGetInstrument(name)) == InstError::ProfileUnreadable;
  return Refuse(unreadable ? kUnreadableProfile : kProfileNotTaken);
}

/// A profile file holds no Bluetooth PIN: the device it names keeps the PIN it was paired with here. Another device's
/// PIN would be of no use to it.
Connection ConnectionKeepingPin(Connection imported, const Connection& registered) {
  if (imported.m_bluetoothAddress == registered.m_bluetoothAddress) imported.m_bluetoothPin = registered.m_bluetoothPin;
  return imported;
}

/// The registered instrument as it is, kept in a profile file of its own until a replacement has been taken whole.
class ProfileKept {
 public:
  explicit ProfileKept(const CInstHeader& registered) : m_header(registered) {
    if (!m_file.open()) return;
    m_file.close();
    m_offset = m_header.SaveInstHeaderToFile(m_file.fileName());
    if (m_offset && !iSaveInstrumentToFile(m_header.GetUserAssignedName(), m_file.fileName(), *m_offset))
      m_offset.reset();
  }

  [[nodiscard]] bool IsKept() const { return m_offset.has_value(); }

  /// Puts the instrument back as it was kept.
  void PutBack() const {
    const QString name = m_header.GetUserAssignedName();
    if (iEditRegisteredInstrument(name, m_header.GetInstBrand(), m_header.GetModel(), m_header.GetConnection()))
      std::ignore = iLoadInstrumentFromFile(name, m_file.fileName(), *m_offset);  // what it held a moment ago
  }

 private:
  CInstHeader m_header;
  QTemporaryFile m_file;
  std::optional<std::uint32_t> m_offset;
};

/// Replaces the registered instrument of the profile's name, once the surveyor agrees and type and brand match. A
/// profile whose driver's settings cannot be read leaves the instrument as it was, where it was left with the file's
/// connection while the surveyor was told that the file could not be read.
bool ReplaceRegistered(const CInstHeader& profile, const QString& path, std::uint32_t offset) {
  const QString name = profile.GetUserAssignedName();
  if (MessageBoxTextType(FormatResourceStringValue(kReplaceProfile, name), MessageStyle::YesNo) != DialogResult::Yes)
    return false;
  const CInstHeader* registered = iGetRegisteredInstrumentHeader(name);
  if (!registered) return Refuse(kNoRegistration);
  if (registered->GetType() != profile.GetType()) return Refuse(kOtherType);
  if (registered->GetInstBrand() != profile.GetInstBrand()) return Refuse(kOtherBrand);
  const ProfileKept kept(*registered);
  if (!kept.IsKept() ||
      !iEditRegisteredInstrument(name, profile.GetInstBrand(), profile.GetModel(),
                                 ConnectionKeepingPin(profile.GetConnection(), registered->GetConnection())))
    return Refuse(kProfileNotTaken);
  if (LoadDriverSettings(name, path, offset)) return true;
  kept.PutBack();
  return false;
}

/// A profile whose driver's settings cannot be read registers nothing, where it was listed while the surveyor was
/// told that the file could not be read.
bool RegisterNew(const CInstHeader& profile, const QString& path, std::uint32_t offset) {
  const QString name = profile.GetUserAssignedName();
  if (!iRegisterInstrument(name, profile.GetInstBrand(), profile.GetModel(), profile.GetConnection()))
    return Refuse(kProfileNotTaken);
  if (LoadDriverSettings(name, path, offset)) return true;
  std::ignore = iDeleteRegisteredInstrument(name);  // registered a moment ago, and in use by nothing
  return false;
}

}  // namespace

CProgramSettingsInstrumentSelection::CProgramSettingsInstrumentSelection()
    : CProgramSettingsPage(kLayout), m_list(*this, "Instrument Profiles") {
  OnClick(kGnssAssist, [] {
    CGPSAssistSettings settings;
    (void)settings.DoModal();  // the screen keeps or drops its own work either way
  });
  OnClick(kImport, [this] { OnImportProfile(); });
  OnClick(kExport, [this] { OnExportProfile(); });
}

void CProgramSettingsInstrumentSelection::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  m_list.CreateInPlaceOf(kListPlace, kRowHeight);
  m_list.FillList();
}

void CProgramSettingsInstrumentSelection::OnImportProfile() {
  CFileDialogCE chooser(true, kProfileExtension, {}, FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist,
                        ProfileFilter());
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  CInstHeader profile;
  const std::optional<std::uint32_t> offset = profile.LoadInstHeaderFromFile(path);
  if (!offset) return Tell(kUnreadableProfile);
  if (!IsImportableType(profile.GetType())) {
    MessageBoxTextType(FormatResourceStringValue(kTypeNotImported, TypeName(profile.GetType())), MessageStyle::Error);
    return;
  }
  if (IsDefaultName(profile.GetUserAssignedName())) return Tell(kDefaultNotImported);
  const bool isNew = iIsValidInstrumentName(profile.GetUserAssignedName());
  if (isNew ? RegisterNew(profile, path, *offset) : ReplaceRegistered(profile, path, *offset)) m_list.FillList();
}

void CProgramSettingsInstrumentSelection::OnExportProfile() {
  const QString name = m_list.GetSelectedText();
  if (name.isEmpty()) return Tell(kNoProfileChosen);
  if (IsDefaultName(name)) return Tell(kDefaultNotExported);
  const CInstHeader* profile = iGetRegisteredInstrumentHeader(name);
  if (!profile) return;
  CFileDialogCE chooser(false, kProfileExtension, name, FileDialogFlags::AskBeforeOverwriting, ProfileFilter());
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  // A profile that is only half written is of no use, so the surveyor hears of either failure.
  const std::optional<std::uint32_t> offset = profile->SaveInstHeaderToFile(path);
  if (!offset || !iSaveInstrumentToFile(name, path, *offset))
    MessageBoxTextType(FormatResourceStringValue(kCannotWriteProfile, path), MessageStyle::Error);
}

}  // namespace corvane
