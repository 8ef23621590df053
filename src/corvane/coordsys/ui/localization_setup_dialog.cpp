/*
 * Runs the dialog that shows, changes, replaces or removes the job's localisation. OnInitDialog
 * fills m_origin from the engine, or from the GNSS base when no localisation is in force, and
 * keeps the geoid choice it began with. OnAccept reads the fields back, derives whichever of
 * height and scale was not entered, and lets HasChanged decide: a change makes a new site on the
 * engine, while an unchanged localisation can have its calibration discarded. The two projection
 * buttons leave this path and work on the job's system directly.
 */
#include "corvane/coordsys/ui/localization_setup_dialog.h"

#include <cmath>

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_wizard.h"
#include "corvane/coordsys/ui/record_name_prompts.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2154};
constexpr ControlId kLatitude{303};
constexpr ControlId kLongitude{317};
constexpr ControlId kNorth{304};
constexpr ControlId kEast{318};
constexpr ControlId kHeight{328};
constexpr ControlId kScale{340};
constexpr ControlId kEntered{361};
constexpr ControlId kUseGeoid{2515};
constexpr ControlId kGeoid{2517};
constexpr ControlId kRecordName{1610};
constexpr ControlId kUseBase{404};
constexpr ControlId kAccept{398};
constexpr ControlId kNewProjection{411};
constexpr ControlId kRemoveProjection{412};

constexpr TextId kHeightEntered{3013};
constexpr TextId kScaleEntered{2695};
constexpr TextId kDiscardCalibration{1957};
constexpr TextId kCalibrationDiscarded{3012};
constexpr TextId kNoGnssBase{3513};
constexpr TextId kNoProjectionToRemove{6670};
constexpr TextId kAskToRemoveProjection{6671};
constexpr TextId kProjectionRemoved{6672};
constexpr TextId kNotStored{8984};
constexpr TextId kNothingToChooseInMode{3511};
constexpr TextId kLocalisationMode{3761};

// HasChanged formats angles with the same number of decimals as the fields. If the two differed, a
// value rounded by its field could count as a change.
constexpr int kAngleDecimals = 5;
constexpr int kScaleDecimals = 9;
// StoreLocalisation fills the place with an empty string, so the name prompt starts with "CV_" and
// the surveyor types the rest.
constexpr auto kNamePrefixFormat = "CV_%1";

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// The radius of curvature in the prime vertical of WGS 84 at the latitude, which ties the height to the scale.
double PrimeVerticalRadius(double latitude) {
  // The helper takes the sine, not the angle. The radius grows from 6378137 m at the equator to
  // about 6399594 m at the poles.
  return PrimeVerticalRadiusWgs84(std::sin(latitude));
}

}  // namespace

CProjectionLocalizationSetup::CProjectionLocalizationSetup(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job) {
  ShowCancelButton();
  // The item ids are the values of Entered, so the id of the selected item can be cast straight
  // back to the enum.
  m_entered.AddItem(LoadResourceString(kHeightEntered), static_cast<int>(Entered::Height));
  m_entered.AddItem(LoadResourceString(kScaleEntered), static_cast<int>(Entered::Scale));
  m_entered.SetSelectedId(static_cast<int>(Entered::Height));
  // The message names the control it comes from; without the test, an option changed elsewhere in
  // the dialog would swap the height and scale fields.
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    if (control.As<ControlId>() == kEntered) ShowEnteredField(static_cast<Entered>(item.As<int>()));
  });
  OnClick(kUseGeoid, [this] { EnableDlgItem(kGeoid, IsDlgButtonChecked(kUseGeoid)); });
  OnClick(kUseBase, &CProjectionLocalizationSetup::OnUseBase);
  OnClick(kAccept, &CProjectionLocalizationSetup::OnAccept);
  OnClick(kNewProjection, &CProjectionLocalizationSetup::OnNewProjection);
  OnClick(kRemoveProjection, &CProjectionLocalizationSetup::OnRemoveProjection);
}

CHvnProjection& CProjectionLocalizationSetup::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

// Runs in both directions: loading puts the members into the controls, otherwise the controls are
// read into the members. The record name is for display and is never read back.
void CProjectionLocalizationSetup::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_SimpleScrollButton(dx, kEntered, m_entered);
  DDX_Latitude(dx, kLatitude, m_origin.latitude, kAngleDecimals);
  DDX_Longitude(dx, kLongitude, m_origin.longitude, kAngleDecimals);
  DDX_Northing(dx, kNorth, m_origin.north);
  DDX_Easting(dx, kEast, m_origin.east);
  // Only the one that the surveyor can see is read; the other follows from it.
  const bool heightEntered = m_entered.GetCurrentItemId() == static_cast<int>(Entered::Height);
  // On reading, the hidden field is skipped, so its member keeps an outdated value until OnAccept
  // derives it anew.
  if (dx.IsLoading() || heightEntered) DDX_RequiredElevation(dx, kHeight, m_origin.height);
  if (dx.IsLoading() || !heightEntered) DDX_ScaleFactor(dx, kScale, m_origin.scale, kScaleDecimals);
  DDX_Check(dx, kUseGeoid, m_useGeoid);
  DDX_ComboIndex(dx, kGeoid, m_geoidIndex);
  if (dx.IsLoading()) SetDlgItemText(kRecordName, m_recordName);
}

// The combo must be filled before SelectInitialGeoid searches it, and the initial choice must be
// copied before the surveyor can alter it, since IsGeoidChoiceChanged compares against that copy.
// With neither a localisation nor a GNSS base the origin stays unset.
void CProjectionLocalizationSetup::OnInitDialog() {
  CDialogCE::OnInitDialog();
  CHvnProjection& engine = Engine();
  if (engine.HasLocalization()) {
    m_origin = ReadEngineOrigin();
    m_recordName = engine.GetRecordName();
  } else if (const CPointRecord* base = m_job.Setup().GetGnssSetup().GetGnssBasePoint()) {
    TakeOriginFrom(*base);
  }
  Database().FillGeoidCombo(Item<CCustomComboBox>(kGeoid));
  SelectInitialGeoid();
  m_initialGeoidIndex = m_geoidIndex;
  m_initialUseGeoid = m_useGeoid;
  EnableDlgItem(kGeoid, m_useGeoid);
  LoadControls();
  ShowEnteredField(static_cast<Entered>(m_entered.GetCurrentItemId()));
}

// The grid coordinates of the origin are the false northing and easting of the zone. Without zone
// parameters every value stays unset.
CProjectionLocalizationSetup::Origin CProjectionLocalizationSetup::ReadEngineOrigin() const {
  Origin origin;
  if (const auto zone = Engine().GetRecord().GetZoneParameters(GridFileCheck::Off)) {
    origin = {zone->latitude,     zone->longitude, zone->falseNorthing,
              zone->falseEasting, zone->height,    zone->scaleFactor};
  }
  CompleteHeightAndScale(origin);
  return origin;
}

// Scale is (radius + height) / radius. At the equator, a height of 637.8137 m gives (6378137 +
// 637.8137) / 6378137 = 1.0001, and that scale gives the height back. When both are set or both
// are unset nothing changes, and without a latitude there is no radius to work with.
void CProjectionLocalizationSetup::CompleteHeightAndScale(Origin& origin) {
  if (!IsSet(origin.latitude)) return;
  const double radius = PrimeVerticalRadius(origin.latitude);
  if (!IsSet(origin.height) && IsSet(origin.scale)) {
    origin.height = radius * origin.scale - radius;
  } else if (IsSet(origin.height) && !IsSet(origin.scale)) {
    origin.scale = (radius + origin.height) / radius;
  }
}

// Must run after the combo is filled. A geoid in force goes before the model name that the engine
// merely holds. A name that is empty or not in the list selects the first row but leaves the geoid
// switched off.
void CProjectionLocalizationSetup::SelectInitialGeoid() {
  CHvnProjection& engine = Engine();
  const QString name = engine.HasGeoid() ? engine.GetGeoidName() : engine.GetGeoidModelName();
  const int found = name.isEmpty() ? -1 : Item<CCustomComboBox>(kGeoid).FindStringExact(-1, name);
  m_geoidIndex = found < 0 ? 0 : found;
  m_useGeoid = found >= 0;
}

void CProjectionLocalizationSetup::ShowEnteredField(Entered entered) {
  ShowDlgItem(kHeight, entered == Entered::Height);
  ShowDlgItem(kScale, entered == Entered::Scale);
}

// Replaces the whole origin, including values typed but not yet read, so the controls are loaded
// again afterwards. The geoid members are not touched.
void CProjectionLocalizationSetup::OnUseBase() {
  const CPointRecord* base = m_job.Setup().GetGnssSetup().GetGnssBasePoint();
  if (!base) {
    MessageBoxById(kNoGnssBase);
    return;
  }
  TakeOriginFrom(*base);
  LoadControls();
}

// Geodetic positions hold latitude in x and longitude in y, while grid positions hold east in x
// and north in y, hence the crossed order. The scale is left unset so that CompleteHeightAndScale
// derives it from the height.
void CProjectionLocalizationSetup::TakeOriginFrom(const CPointRecord& base) {
  const CLocation geodetic = base.GetGeodeticPosition();
  const CLocation grid = base.GetGridLocation();
  m_origin = {geodetic.x, geodetic.y, grid.y, grid.x, geodetic.z, kUnset};
  CompleteHeightAndScale(m_origin);
}

bool CProjectionLocalizationSetup::IsGeoidChoiceChanged() const {
  return m_geoidIndex != m_initialGeoidIndex || m_useGeoid != m_initialUseGeoid;
}

// Without a localisation in force there is nothing to compare with, so accepting stores one even
// if no field was touched.
bool CProjectionLocalizationSetup::HasChanged() const {
  if (!Engine().HasLocalization() || IsGeoidChoiceChanged()) return true;
  // Compared as shown, so that what the surveyor cannot see as different is the same.
  const Origin held = ReadEngineOrigin();
  const TextForm edit{.edit = true};
  const TextForm withUnit{.withUnit = true};
  return FormatLatitude(m_origin.latitude, kAngleDecimals, edit) !=
             FormatLatitude(held.latitude, kAngleDecimals, edit) ||
         FormatLongitude(m_origin.longitude, kAngleDecimals, edit) !=
             FormatLongitude(held.longitude, kAngleDecimals, edit) ||
         FormatCoordinate(m_origin.north) != FormatCoordinate(held.north) ||
         FormatCoordinate(m_origin.east) != FormatCoordinate(held.east) ||
         FormatElevation(m_origin.height, withUnit) != FormatElevation(held.height, withUnit) ||
         FormatNumber(m_origin.scale, kScaleDecimals) != FormatNumber(held.scale, kScaleDecimals);
}

// Unlike CompleteHeightAndScale, this overwrites the value that was not entered even if it is set,
// because it may belong to an earlier latitude or height. It must come before HasChanged, which
// compares both.
void CProjectionLocalizationSetup::OnAccept() {
  if (!UpdateData()) return;
  const double radius = PrimeVerticalRadius(m_origin.latitude);
  if (m_entered.GetCurrentItemId() != static_cast<int>(Entered::Height)) {
    m_origin.height = radius * m_origin.scale - radius;
  } else {
    m_origin.scale = (radius + m_origin.height) / radius;
  }
  if (HasChanged()) {
    StoreLocalisation();
  } else {
    AcceptUnchanged();
  }
}

// Reached when the fields match the engine. Without a calibration there is nothing to do.
// Otherwise Yes discards it, No keeps it, and Cancel returns to the open dialog. Both Yes and No
// end with Cancel, as no new localisation was made.
void CProjectionLocalizationSetup::AcceptUnchanged() {
  CHvnProjection& engine = Engine();
  if (!engine.HasSiteAdjustment()) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  const QString term = CHvnProjection::GetLocalizationWord(false);
  const DialogResult answer = MessageBoxTextType(FormatResourceStringValue(kDiscardCalibration, term),
                                                 MessageStyle::YesNoCancel | MessageStyle::Warning);
  if (answer == DialogResult::Cancel) return;
  if (answer == DialogResult::Yes) {
    CCorvaneDoc& document = m_job.Document();
    // The note is written while the engine still holds the calibrated record, whose id it carries.
    // Its outcome is kept and reported together with that of the store.
    const bool noted = document.AddNote(NoteType::Program, FormatResourceStringValue(kCalibrationDiscarded, term),
                                        engine.GetRecordId());
    engine.RemoveProjectionParts(true, true, false);
    // Stored, so that the job opens again without the calibration.
    if (!document.CoordinateSystem().StoreProjection(engine.GetProjectionRecord(false), {}) || !noted) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
    }
  }
  EndDialog(DialogResult::Cancel);
}

// Cancelling the name prompt leaves the dialog open and the engine untouched, since the engine is
// changed only after the prompt returns Ok.
void CProjectionLocalizationSetup::StoreLocalisation() {
  CProjectionSaveRecordPrompt prompt(this);
  prompt.m_chooseGroup = false;
  prompt.m_allowNewGroup = false;
  prompt.m_isSite = false;
  prompt.m_recordName = QString(kNamePrefixFormat).arg(QString());
  prompt.m_presetZoneGroup = branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
  if (prompt.DoModal() != DialogResult::Ok) return;

  CHvnProjection& engine = Engine();
  engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::GeoidOrCalibration));
  const QString geoidName = Item<CCustomComboBox>(kGeoid).GetLBText(m_geoidIndex);
  if (engine.HasMapProjection() || engine.HasLocalization()) {
    // On the engine in memory, before the site below is made from it.
    if (m_useGeoid) {
      // Cannot fail: with a zone or a site in force the system has a place for the geoid.
      (void)engine.SetGeoid(geoidName, {});
    } else {
      // In memory only, as above.
      (void)engine.RemoveGeoid();
    }
  } else {
    // With no system in force, only the names are set; an empty name stands for no geoid.
    engine.SetGeoidNames(m_useGeoid ? geoidName : QString(), {});
  }
  // The scale is not handed on: the zone takes it from the origin's height.
  const LocalizationBase base{m_origin.latitude, m_origin.longitude, m_origin.height};
  // The geoid and vertical mode are set by now, because the site is made from the engine as it
  // stands. The result tells the caller whether a site was created.
  if (engine.CreateSiteFromPosition(base, {m_origin.north, m_origin.east}, prompt.GetNames().record, false)) {
    EndDialog(DialogResult::Ok);
  } else {
    EndDialog(DialogResult::Cancel);
  }
}

void CProjectionLocalizationSetup::OnNewProjection() {
  // Either a listed site or a localization zone is enough to open the wizard; it is refused when
  // both counts are zero.
  if (Database().GetListedSiteCount() < 1 && Database().GetLocalizationZoneCount() < 1) {
    MessageBoxText(FormatResourceStringValue(kNothingToChooseInMode, LoadResourceString(kLocalisationMode)));
    return;
  }
  CProjectionWizard wizard(m_job);
  // If the wizard is cancelled, this dialog stays open with its fields as they were.
  if (wizard.DoModal() == DialogResult::Ok) EndDialog(DialogResult::Ok);
}

void CProjectionLocalizationSetup::OnRemoveProjection() {
  CHvnProjection& engine = Engine();
  if (!engine.HasProjection()) {
    MessageBoxById(kNoProjectionToRemove);
    return;
  }
  if (MessageBoxByIdType(kAskToRemoveProjection, MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok)
    return;
  // The engine is reset first, so the record stored next is that of the emptied engine. If storing
  // fails the surveyor is told, but the dialog still ends with Ok because the system in memory has
  // already changed.
  engine.ResetRecords();
  // Otherwise the job would open again with the system that the surveyor removed.
  if (!m_job.CoordinateSystem().StoreProjection(engine.GetProjectionRecord(false),
                                                {LoadResourceString(kProjectionRemoved)})) {
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
