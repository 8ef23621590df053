// The document's selection methods: a client lets the user choose a coordinate system in the selection wizard and
// receives its key or its block.

#include "cscore/document/document.h"
#include "cscore/document/selection_wizard.h"
#include "cscore/entries/database_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_based_site_record.h"

namespace cscore {
namespace {

// Selection flags that the document reads itself.
constexpr std::uint32_t kAltitudePage = 0x2;
// Asks for the units in the answer: it puts them into the word from UnitsWordOf, and in
// SelectBlock it lets the wizard's units into the block.
constexpr std::uint32_t kUnitsPage = 0x8;
// Has an effect only in SelectBlock, and only when the wizard's units are used there.
constexpr std::uint32_t kBlockAboveEllipsoid = 0x20;
// Without this bit PrepareSelection ignores the units argument and leaves the settings alone.
constexpr std::uint32_t kUnitsArgument = 0x80;

// The units word that SelectGeodeticSystem gives and LoadGeodeticSystem takes.
constexpr std::uint32_t kUnitsGiven = 0x1;
// These bits and shifts repeat those in document_automation.cpp, where UnitsOfWord takes the word
// apart; a change here must be made there too.
constexpr std::uint32_t kAltitudeGiven = 0x2;
constexpr unsigned kHorizontalShift = 28;
constexpr unsigned kVerticalShift = 24;
constexpr unsigned kAltitudeShift = 22;
constexpr std::uint32_t kUnitMask = 0xF;
constexpr std::uint32_t kAltitudeMask = 0x3;

tSelectionWizard& InstalledWizard() {
  // Made on first use, so a wizard can be installed even while other static objects are still
  // being set up. There is one for the whole process, shared by all documents.
  static tSelectionWizard wizard;
  return wizard;
}

// Packs only what the flags ask for. With flags 0xA, horizontal unit 2, vertical unit 3 and height
// reference 1, the word is 0x23400003; with flags 0x8 it is 0x23000001. With neither bit it is 0,
// which LoadGeodeticSystem takes as no units.
std::uint32_t UnitsWordOf(const tAziParameters& units, std::uint32_t flags) {
  std::uint32_t word = 0;
  if (flags & kUnitsPage) {
    word |= kUnitsGiven | ((static_cast<std::uint32_t>(units.GetHorizontalUnit()) & kUnitMask) << kHorizontalShift) |
            ((static_cast<std::uint32_t>(units.GetVerticalUnit()) & kUnitMask) << kVerticalShift);
  }
  if (flags & kAltitudePage) {
    word |=
        kAltitudeGiven | ((static_cast<std::uint32_t>(units.GetHeightReference()) & kAltitudeMask) << kAltitudeShift);
  }
  return word;
}

/// Sites that carry their own units and height reference in the block take none from the wizard.
bool TakesWizardUnits(const tGeolibDatabaseRecord& system) {
  // typeid matches the exact class, so a class derived from either of these would still take the
  // wizard's units.
  return typeid(system) != typeid(tZoneBasedSiteRecord) && typeid(system) != typeid(tDirectSiteCalibrationRecord);
}

}  // namespace

void SetSelectionWizard(tSelectionWizard wizard) {
  InstalledWizard() = std::move(wizard);
}

bool HasSelectionWizard() {
  return static_cast<bool>(InstalledWizard());
}

std::optional<tSelectionChoice> RunSelectionWizard(const tSelectionRequest& request) {
  // Answers nullopt both without a wizard and when the wizard returns no choice. PrepareSelection
  // rules out the first case, so its callers can treat nullopt as a selection that was given up.
  return InstalledWizard() ? InstalledWizard()(request) : std::nullopt;
}

tAutomationResult CVARNUDoc::PrepareSelection(const QString& file, const std::optional<QString>& section,
                                              WindowHandle window, std::int32_t flags, std::int32_t units) {
  // The arguments and flags are checked before any setting, the profile section or the open file
  // is changed.
  if (file.isNull() || !platform::IsWindow(window)) return tAutomationResult::InvalidArgument;
  if (const tAutomationResult checked = CheckSelectionFlags(flags); Failed(checked)) return checked;
  if (static_cast<std::uint32_t>(flags) & kUnitsArgument) {
    if (const tAutomationResult applied = ApplyUnitsArgument(units); Failed(applied)) return applied;
  }
  SetProfileSection(section);
  if (const tAutomationResult opened = OpenForReading(file); Failed(opened)) return opened;
  return HasSelectionWizard() ? tAutomationResult::Ok : tAutomationResult::NotImplemented;
}

tAutomationResult CVARNUDoc::SelectGeodeticSystem(const QString& file, const std::optional<QString>& section,
                                                  WindowHandle window, const QString& initialKey, std::int32_t flags,
                                                  std::int32_t units, QString& key, std::int32_t* unitsWord) {
  key = QString();
  // The word may be left out only when flags is 0, since otherwise there would be nowhere to put
  // the answer.
  if (flags != 0 && !unitsWord) return tAutomationResult::InvalidArgument;
  if (const tAutomationResult prepared = PrepareSelection(file, section, window, flags, units); Failed(prepared)) {
    return prepared;
  }
  const auto choice = RunSelectionWizard({*this, initialKey, {}, flags, window});
  // No choice is a success with a null key; *unitsWord is not written in that case.
  if (!choice) return tAutomationResult::Ok;
  key = choice->m_Key;
  if (unitsWord)
    *unitsWord = static_cast<std::int32_t>(UnitsWordOf(choice->m_Units, static_cast<std::uint32_t>(flags)));
  return tAutomationResult::Ok;
}

tAutomationResult CVARNUDoc::SelectLoadGeodeticSystem(const QString& file, const std::optional<QString>& section,
                                                      WindowHandle window, const QString& initialKey,
                                                      std::int32_t flags, std::int32_t units, QByteArray& block) {
  return SelectBlock(file, section, window, initialKey, {}, flags, units, block);
}

tAutomationResult CVARNUDoc::SelectLoadGeodeticSystemEx(const QString& file, const std::optional<QString>& section,
                                                        WindowHandle window, const QByteArray& initialBlock,
                                                        std::int32_t flags, std::int32_t units, QByteArray& block) {
  return SelectBlock(file, section, window, QString(), initialBlock, flags, units, block);
}

// Turns the wizard's choice into a block. The initial key or the initial block only tells the
// wizard where to start; the caller passes the other one empty. Ok with an empty block means that
// nothing was chosen.
tAutomationResult CVARNUDoc::SelectBlock(const QString& file, const std::optional<QString>& section,
                                         WindowHandle window, const QString& initialKey, const QByteArray& initialBlock,
                                         std::int32_t flags, std::int32_t units, QByteArray& block) {
  block.clear();
  if (const tAutomationResult prepared = PrepareSelection(file, section, window, flags, units); Failed(prepared)) {
    return prepared;
  }
  const auto choice = RunSelectionWizard({*this, initialKey, initialBlock, flags, window});
  if (!choice) return tAutomationResult::Ok;
  static const MessageId restoreWaitCursor = platform::RegisterWindowMessage("VARNURestoreWaitCursor");
  platform::SendMessage(window, restoreWaitCursor);

  // If only a datum was chosen, it takes the place of the system, and no datum conversion is
  // passed with it.
  const CVARNURecordPtr& chosen = choice->m_System ? choice->m_System : choice->m_Datum;
  if (!chosen || !chosen->GetDatabaseRecord()) return tAutomationResult::NoBlock;
  // A copy, because a zone-based site has its geoid or separation changed below, and the record in
  // the database must not change with it.
  const std::unique_ptr<tGeolibDatabaseRecord> system = chosen->GetDatabaseRecord()->Clone();
  const auto* datumEntry = choice->m_System ? dynamic_cast<CVARNUDatumMethodRecord*>(choice->m_Datum.get()) : nullptr;
  const tDatumConversionRecord* datum = datumEntry ? datumEntry->GetDatumRecord() : nullptr;
  double separation = kUnset;
  tGeoidConversionRecord* geoid = nullptr;
  if (choice->m_Geoid) {
    geoid = dynamic_cast<tGeoidConversionRecord*>(choice->m_Geoid->GetDatabaseRecord());
  } else {
    // Without a geoid entry the separation stands in for it, and the shared record marks that
    // there is no geoid. A null geoid is left to mean a chosen entry that has no geoid conversion
    // record.
    geoid = &SharedNoGeoidRecord();
    separation = choice->m_Separation;
  }
  if (auto* site = dynamic_cast<tZoneBasedSiteRecord*>(system.get())) {
    if (!geoid || dynamic_cast<tNoGeoidConversionRecord*>(geoid)) {
      site->SetGeoidSeparation(separation);
    } else {
      site->SetGeoid(geoid);
    }
  }

  const auto word = static_cast<std::uint32_t>(flags);
  const bool unitsAsked = (word & (kUnitsPage | kAltitudePage)) != 0 && TakesWizardUnits(*system);
  const tAziParameters* blockUnits = unitsAsked ? &choice->m_Units : nullptr;
  const bool aboveEllipsoid = !geoid || ((word & kBlockAboveEllipsoid) && blockUnits &&
                                         blockUnits->GetHeightReference() == tAziParameters::kHeightAboveEllipsoid);
  // A separation that is set replaces the geoid, so BuildBlock gets one or the other. If the
  // separation is unset, the shared record itself is passed.
  const auto built =
      BuildBlock(*system, datum, IsSet(separation) ? nullptr : geoid, separation, blockUnits, aboveEllipsoid);
  if (!built) return tAutomationResult::NoBlock;
  block = *built;
  return tAutomationResult::Ok;
}

}  // namespace cscore
