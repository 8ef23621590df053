/*
 * Takes a keyed date or time to the computer's clock and from there into a note in the job. The
 * chosen zone decides how the two running labels read and how the keyed fields are understood, so
 * a change of zone refreshes labels, proposal and controls together. Both set buttons read the
 * controls, take the present moment in that zone, replace its date or its time of day, set the
 * clock, and write the note once that has succeeded. None of this waits for OK, which is why Apply
 * is empty.
 */
#include "corvane/settings/ui/date_time_page.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/routines/remembered_routines.h"
#include "corvane/settings/clock_changes.h"
#include "corvane/settings/ui/tolerance_fields.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/computer_clock.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1951};
constexpr ControlId kMonth{842};
constexpr ControlId kDay{844};
constexpr ControlId kYear{847};
constexpr ControlId kHour{843};
constexpr ControlId kMinute{849};
constexpr ControlId kSecond{852};
constexpr ControlId kDut{869};
constexpr ControlId kZone{841};
constexpr ControlId kTime{846};
constexpr ControlId kDate{845};
constexpr ControlId kRoundClock{859};
constexpr ControlId kSetDate{837};
constexpr ControlId kSetTime{839};

constexpr TextId kUtcEntry{2706};
constexpr TextId kLocalEntry{1281};
constexpr TextId kLocalLabel{2263};
constexpr TextId kDateNote{3163};
constexpr TextId kTimeNote{3018};
constexpr TextId kRoundNote{2264};
constexpr TextId kClockRefused{2265};
constexpr TextId kNoteNotStored{8984};
constexpr TextId kOutOfRange{1496};

constexpr int kFirstYear = 1971;
constexpr int kLastYear = 2037;
constexpr int kDutDecimals = 4;
constexpr double kLargestDut = 1;  // seconds

QString SignOf(const ClockChange& change) {
  return change.forwards ? "+" : "-";
}

}  // namespace

CProgramSettingsDateTime::CProgramSettingsDateTime() : CProgramSettingsPage(kLayout), m_dut(RememberedSunShot().dut) {
  // m_zone already holds its default, local time, so the first proposal is in local time.
  ProposeNextMinute();
  OnSelect(kZone, [this] { OnZoneChanged(); });
  OnClick(kSetDate, [this] { OnSetDate(); });
  OnClick(kSetTime, [this] { OnSetTime(); });
  OnClick(kRoundClock, [this] { OnRoundClock(); });
}

void CProgramSettingsDateTime::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kTime, m_time);
  DDX_Control(dx, kDate, m_date);
  DDX_ComboIndex(dx, kZone, m_zone);
  DDX_PaddedUShort(dx, kMonth, m_month, 1, 12, 2);
  // This admits days up to 31 in any month; IsDayOfMonth compares the day with the month's real
  // length before the date is used.
  DDX_PaddedUShort(dx, kDay, m_day, 1, 31, 2);
  DDX_PaddedUShort(dx, kYear, m_year, kFirstYear, kLastYear, 4);
  DDX_PaddedUShort(dx, kHour, m_hour, 0, 23, 2);
  DDX_PaddedUShort(dx, kMinute, m_minute, 0, 59, 2);
  DDX_PaddedUShort(dx, kSecond, m_second, 0, 59, 2);
  ExchangeKeepingDigits(
      dx, kDut, m_dut, [](CDataExchange& inner, ControlId id, double& dut) { DDX_Real(inner, id, dut, kDutDecimals); });
  if (!dx.IsSaving()) return;
  DDV_MinMaxDouble(dx, m_dut, -kLargestDut, kLargestDut);
  // Each saving exchange that gets this far keeps the correction, so pressing a set button stores
  // it too.
  RememberedSunShot().dut = m_dut;
}

void CProgramSettingsDateTime::OnInitDialog() {
  auto& zones = Item<CCustomComboBox>(kZone);
  // The entries must stand in the order of the Zone enum, because m_zone is exchanged as the index
  // in this list.
  zones.AddString(kUtcEntry);
  zones.AddString(kLocalEntry);
  CProgramSettingsPage::OnInitDialog();
  FollowZone();
}

void CProgramSettingsDateTime::OnActivate(bool active) {
  CProgramSettingsPage::OnActivate(active);
  // The casts give both pointers one type; a braced list of two different pointer types would not
  // compile here.
  for (ClockLabel* clock : {static_cast<ClockLabel*>(&m_time), static_cast<ClockLabel*>(&m_date)}) {
    if (active) {
      clock->StartClock();
    } else {
      clock->StopClock();
    }
  }
}

void CProgramSettingsDateTime::FollowZone() {
  for (ClockLabel* clock : {static_cast<ClockLabel*>(&m_time), static_cast<ClockLabel*>(&m_date)}) {
    if (m_zone == kUtc) {
      clock->UseUtc();
    } else {
      clock->UseLocalTime();
    }
  }
}

// The instant is the same in either zone, but its date can differ: 23:30 in a zone five hours
// behind UTC is 04:30 of the next day in UTC.
QDateTime CProgramSettingsDateTime::NowInZone() const {
  const QDateTime now = GetComputerClock().Now();
  return m_zone == kUtc ? now.toUTC() : now.toLocalTime();
}

void CProgramSettingsDateTime::ProposeNextMinute() {
  const QDateTime next = NextFullMinute(NowInZone());
  // The date comes from the proposed moment as well, since the minute after 23:59 belongs to the
  // next day and perhaps the next year.
  m_year = static_cast<std::uint16_t>(next.date().year());
  m_month = static_cast<std::uint16_t>(next.date().month());
  m_day = static_cast<std::uint16_t>(next.date().day());
  m_hour = static_cast<std::uint16_t>(next.time().hour());
  m_minute = static_cast<std::uint16_t>(next.time().minute());
  m_second = 0;
}

void CProgramSettingsDateTime::OnZoneChanged() {
  // The list is read directly, not through UpdateData, so a bad number in another field cannot
  // stop the change. Whatever was keyed is then replaced by a proposal in the new zone, as the
  // same digits would mean another moment there.
  m_zone = Item<CCustomComboBox>(kZone).GetCurSel();
  FollowZone();
  ProposeNextMinute();
  LoadControls();
}

QString CProgramSettingsDateTime::ZoneLabel() const {
  return LoadResourceString(m_zone == kUtc ? kUtcEntry : kLocalLabel);
}

bool CProgramSettingsDateTime::SetClock(const QDateTime& moment) {
  // An invalid moment is not passed to the clock and gets the same message as a refusal by the
  // computer.
  if (moment.isValid() && GetComputerClock().Set(moment)) return true;
  MessageBoxByIdType(kClockRefused, MessageStyle::Error);
  return false;
}

void CProgramSettingsDateTime::AddNote(const QString& text) {
  // The note is what tells the times of the job's records apart across the change.
  CCorvaneDoc* document = GetJobDocument();
  // Without an open job the clock change simply goes unnoted. A note that fails to store is
  // reported, but the clock keeps its new setting.
  if (document && document->HasJob() && !document->AddNote(NoteType::Program, text)) {
    MessageBoxByIdType(kNoteNotStored, MessageStyle::Error);
  }
}

bool CProgramSettingsDateTime::IsDayOfMonth() {
  if (QDate::isValid(m_year, m_month, m_day)) return true;
  // A day that the month lacks, such as 31 February, is refused as a day outside 1 to 31 is.
  const auto padded = [](int number) { return QString::number(number).rightJustified(2, u'0'); };
  // The first of a month from 1 to 12 exists in every year keyed here, so the month's length can
  // be asked of it. For 30 February 2024 the message gives 01 and 29.
  MessageBoxText(FormatResourceToString(kOutOfRange, padded(1), padded(QDate(m_year, m_month, 1).daysInMonth())));
  FocusDlgItem(kDay);
  return false;
}

void CProgramSettingsDateTime::OnSetDate() {
  if (!UpdateData(true)) return;
  if (!IsDayOfMonth()) return;
  // Taken before the clock is set: it supplies the time of day to keep, and the note needs the old
  // date.
  const QDateTime old = NowInZone();
  QDateTime changed = old;
  changed.setDate(QDate(m_year, m_month, m_day));
  if (!SetClock(changed)) return;
  const QDate from = old.date();
  AddNote(
      FormatResourceStringValue(kDateNote, ZoneLabel(), from.month(), from.day(), from.year(), m_month, m_day, m_year));
}

void CProgramSettingsDateTime::OnSetTime() {
  if (!UpdateData(true)) return;
  const QDateTime old = NowInZone();
  QDateTime changed = old;
  // The running milliseconds are kept, so the change is a whole number of seconds, as the note
  // states it. At 10:41:25.300 a keyed 10:42:00 sets 10:42:00.300, a change of 35 seconds. The
  // date stays that of the old moment, whatever the date fields hold.
  changed.setTime(QTime(m_hour, m_minute, m_second, old.time().msec()));
  if (!SetClock(changed)) return;
  const QTime from = old.time();
  const ClockChange change = TimeOfDayChange(from, changed.time());
  AddNote(FormatResourceStringValue(kTimeNote, ZoneLabel(), from.hour(), from.minute(), from.second(), m_hour, m_minute,
                                    m_second, SignOf(change), change.hours, change.minutes, change.seconds));
}

void CProgramSettingsDateTime::OnRoundClock() {
  // The keyed fields and the zone play no part here, so the controls are not read.
  const RoundedMoment rounded = RoundToSecond(GetComputerClock().Now());
  if (!SetClock(rounded.moment)) return;
  AddNote(FormatResourceStringValue(kRoundNote, SignOf(rounded.change), rounded.change.milliseconds));
}

}  // namespace corvane
