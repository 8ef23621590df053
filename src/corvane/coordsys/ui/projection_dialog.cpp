/*
 * Shows the job's coordinate system on one of two child pages and lets the surveyor change it. The
 * pages keep no copy of the system: they read the projection engine through the owning dialog, and
 * read it again in Refresh after a wizard or setup dialog closes. A button on either page leads to
 * SwitchMode, which gives up the system in force if the surveyor agrees, stores the new state in
 * the job and shows the other page. Refresh writes to the page's controls, so OnInitDialog has to
 * create the page windows first.
 */
#include "corvane/coordsys/ui/projection_dialog.h"

#include <cmath>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/ground_setup_wizard.h"
#include "corvane/coordsys/ui/localization_setup_dialog.h"
#include "corvane/coordsys/ui/projection_show_details.h"
#include "corvane/coordsys/ui/projection_wizard.h"
#include "corvane/core/units.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/frame/main_view.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1921};
constexpr DialogId kLocalizationLayout{20801};
constexpr DialogId kPlaneLayout{20800};
constexpr ControlId kLocalizationPlace{469};
constexpr ControlId kPlanePlace{470};

constexpr ControlId kState{662};
constexpr ControlId kDetails{1577};
constexpr ControlId kSetup{714};
constexpr ControlId kHeights{356};
constexpr ControlId kGroundHeight{1661};
constexpr ControlId kLocalizationVertical{1663};
constexpr ControlId kUseMapProjection{3294};

// The numbers 356 and 714 also occur among the controls of the localisation page. They do not
// clash, because each page is a dialog with its own layout.
constexpr ControlId kCalibrate{356};
constexpr ControlId kGround{1573};
constexpr ControlId kChooseSystem{714};
constexpr ControlId kUseLocalization{3293};
constexpr ControlId kFirstLine{1570};
constexpr ControlId kSecondLine{1571};
constexpr ControlId kPlaneVertical{1572};

constexpr TextId kNoLocalization{5975};
constexpr TextId kNoMapProjection{4769};
constexpr TextId kChooseHeights{1768};
constexpr TextId kGroundAtHeight{4767};
constexpr TextId kNoLocalizationToShow{3370};
constexpr TextId kNoZoneToShow{2539};
constexpr TextId kConfirmModeSwitch{6535};
constexpr TextId kSystemGivenUp{6534};
constexpr TextId kDatabaseNotOpened{1998};
constexpr TextId kEllipsoidHeights{2964};
constexpr TextId kVertical{2254};
constexpr TextId kCalibrateLabel{3976};
constexpr TextId kChooseBeforeCalibrating{2924};
constexpr TextId kMapProjectionWord{3157};

// The engine gives and takes its horizontal mode as an int, so the enum values are converted once
// here.
constexpr int kLocalization = static_cast<int>(HorizontalProjectionMode::Localization);
constexpr int kMapProjection = static_cast<int>(HorizontalProjectionMode::MapProjection);

/// Where heights come from: the ellipsoid, the geoid, a vertical adjustment, or both.
QString DescribeHeights(const CHvnProjection& engine) {
  // Ellipsoid mode comes first: a geoid or an adjustment that the engine still holds is then not
  // mentioned.
  if (engine.GetVerticalMode() == static_cast<int>(VerticalProjectionMode::EllipsoidHeights)) {
    return LoadResourceString(kEllipsoidHeights);
  }
  const QString geoid = engine.HasGeoid() ? engine.GetGeoidName() : QString();
  // With a geoid named G the text is "G + " and the localisation word. Without a geoid the
  // kVertical text takes the place of the name.
  if (engine.HasVerticalAdjustment()) {
    const QString term = CHvnProjection::GetLocalizationWord(true);
    return geoid.isEmpty() ? LoadResourceString(kVertical) + ' ' + term : geoid + " + " + term;
  }
  return geoid.isEmpty() ? LoadResourceString(kEllipsoidHeights) : geoid;
}

/// A value line with its caption, hidden while it has nothing to say.
void ShowValue(CDialogCE& page, ControlId value, const QString& text) {
  page.SetDlgItemText(value, text);
  page.ShowDlgItem(value, !text.isEmpty());
}

void ShowDetailsOf(const JobHandle& job, const CMorwickProjectionRecord& record) {
  CProjectionShowDetails details(job, record);
  details.DoModal();
}

}  // namespace

// The localisation page.

CProjectionDlgLocalization::CProjectionDlgLocalization(CProjectionDlg& owner)
    : CDialogCE(kLocalizationLayout), m_owner(owner) {
  OnClick(kDetails, &CProjectionDlgLocalization::OnDetails);
  OnClick(kSetup, &CProjectionDlgLocalization::OnSetup);
  OnClick(kHeights, &CProjectionDlgLocalization::OnHeights);
  // The dialog is still being constructed when this runs, as its pages are its members. The
  // reference is therefore just kept and captured here, and first used on a click.
  OnClick(kUseMapProjection, [this] { m_owner.SwitchMode(kMapProjection); });
}

void CProjectionDlgLocalization::Refresh() {
  CHvnProjection& engine = m_owner.Engine();
  SetDlgItemText(kState, engine.DescribeCoordinateSystem());
  if (engine.HasLocalization()) {
    ShowDlgItem(kHeights);
    // One button does two jobs. Its caption follows the same HasLocalization test as OnHeights, so
    // the two must change together.
    SetDlgItemText(kHeights, LoadResourceString(kCalibrateLabel) + "...");
    const std::optional<Coordinates> origin = engine.GetLocalizationOrigin();
    // The origin's height is converted from metres and then cut toward zero, so 123.9 becomes 123
    // and not 124. The 0 for a missing origin is not displayed, since the line below then gets an
    // empty text.
    const double height = origin ? std::trunc(MetersToDisplayDistance(origin->third)) : 0;
    ShowValue(*this, kGroundHeight,
              origin ? FormatResourceStringValue(kGroundAtHeight, FormatNumber(height, 0), GetDistanceUnitName())
                     : QString());
    ShowValue(*this, kLocalizationVertical, DescribeHeights(engine));
    return;
  }
  ShowDlgItem(kHeights);
  SetDlgItemText(kHeights, LoadResourceString(kChooseHeights) + "...");
  ShowValue(*this, kGroundHeight, QString());
  // Replaces the engine's description, which was written at the top of this method.
  SetDlgItemText(kState, kNoLocalization);
  // DescribeHeights would name the ellipsoid when there is no geoid. Here the line disappears
  // instead.
  ShowValue(*this, kLocalizationVertical, engine.HasGeoidName() ? engine.GetGeoidModelName() : QString());
}

void CProjectionDlgLocalization::OnDetails() {
  CHvnProjection& engine = m_owner.Engine();
  if (!engine.HasProjection()) {
    MessageBoxById(kNoLocalizationToShow);
    return;
  }
  ShowDetailsOf(m_owner.Job(), engine.GetProjectionRecord(false));
}

void CProjectionDlgLocalization::OnSetup() {
  CProjectionLocalizationSetup setup(m_owner.Job());
  setup.DoModal();
  // The result of the dialog is not looked at, so the page is read afresh even after a cancel.
  Refresh();
}

void CProjectionDlgLocalization::OnHeights() {
  // With a localisation in force the button calibrates it; without one it chooses where heights come from.
  if (m_owner.Engine().HasLocalization()) {
    m_owner.RunCalibrationWizard();
  } else {
    CVerticalProjectionWizard wizard(m_owner.Job());
    wizard.DoModal();
  }
  Refresh();
}

// The plane page.

CProjectionDlgPlane::CProjectionDlgPlane(CProjectionDlg& owner) : CDialogCE(kPlaneLayout), m_owner(owner) {
  OnClick(kDetails, &CProjectionDlgPlane::OnDetails);
  OnClick(kChooseSystem, &CProjectionDlgPlane::OnChooseSystem);
  OnClick(kUseLocalization, [this] { m_owner.SwitchMode(kLocalization); });
  OnClick(kCalibrate, &CProjectionDlgPlane::OnCalibrate);
  OnClick(kGround, &CProjectionDlgPlane::OnGround);
}

void CProjectionDlgPlane::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Set once and not in Refresh, because this caption does not depend on the state of the engine.
  SetDlgItemText(kCalibrate, LoadResourceString(kCalibrateLabel) + "...");
}

void CProjectionDlgPlane::OnCalibrate() {
  // A calibration fits a map projection to local control, so there must be one to fit.
  if (!m_owner.Engine().HasMapProjection()) {
    MessageBoxTextType(FormatResourceStringValue(kChooseBeforeCalibrating, LoadResourceString(kMapProjectionWord)),
                       MessageStyle::Error);
    return;
  }
  // Started directly, since RunCalibrationWizard would open the projection wizard while the job is
  // in projection mode.
  CGpsEasyStartSurveyWizard wizard(m_owner.Job());
  std::ignore = wizard.Run(0);
  Refresh();
}

void CProjectionDlgPlane::Refresh() {
  CHvnProjection& engine = m_owner.Engine();
  SetDlgItemText(kState, engine.DescribeCoordinateSystem());
  if (!engine.HasProjection()) {
    SetDlgItemText(kState, kNoMapProjection);
    // Empties the lines as well, so that values of a system given up earlier do not stay beside
    // the new state text.
    for (const ControlId line : {kFirstLine, kSecondLine, kPlaneVertical}) ShowValue(*this, line, QString());
    return;
  }
  // The order decides what a system with several properties shows: one with both ground
  // coordinates and a site adjustment shows its zone and ground scale, not the site's name.
  if (engine.UsesGroundCoordinates()) {
    ShowValue(*this, kFirstLine, engine.GetZoneName());
    ShowValue(*this, kSecondLine, engine.DescribeGroundScale().text);
  } else if (engine.HasSiteAdjustment()) {
    ShowValue(*this, kFirstLine, engine.GetRecordName());
    ShowValue(*this, kSecondLine, engine.GetZoneName());
  } else {
    ShowValue(*this, kFirstLine, engine.GetZoneGroupName());
    ShowValue(*this, kSecondLine, engine.GetZoneName());
  }
  ShowValue(*this, kPlaneVertical, DescribeHeights(engine));
}

void CProjectionDlgPlane::OnDetails() {
  CHvnProjection& engine = m_owner.Engine();
  if (!engine.HasMapProjection()) {
    MessageBoxById(kNoZoneToShow);
    return;
  }
  ShowDetailsOf(m_owner.Job(), engine.GetProjectionRecord(false));
  Refresh();
}

void CProjectionDlgPlane::OnGround() {
  if (!m_owner.Engine().HasProjection()) {
    MessageBoxByIdType(kNoZoneToShow, MessageStyle::Error);
    return;
  }
  CProjectionGroundSetupWizard wizard(m_owner.Job());
  wizard.DoModal();
  Refresh();
}

void CProjectionDlgPlane::OnChooseSystem() {
  // This page belongs to projection mode, in which the call opens the projection wizard and not a
  // calibration.
  m_owner.RunCalibrationWizard();
  Refresh();
}

// The dialog.

CProjectionDlg::CProjectionDlg(const JobHandle& job, Window* owner) : CDialogCE(kLayout, owner), m_job(job) {}

// Asks the job's current setup at each call instead of keeping a reference, so the pages work with
// the engine that the setup holds at that moment.
CHvnProjection& CProjectionDlg::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

void CProjectionDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // These fail only on a layout or place missing from the resources, which the resource check finds.
  if (!m_localizationPage.IsWindow()) std::ignore = m_localizationPage.CreateInPlace(kLocalizationPlace, *this);
  if (!m_planePage.IsWindow()) std::ignore = m_planePage.CreateInPlace(kPlanePlace, *this);
  // Comes after the pages are created, because ShowPage refreshes the page of the current mode at
  // once.
  m_currentMode = m_requestedMode = Engine().GetHorizontalMode();
  ShowPage();
}

void CProjectionDlg::ShowPage() {
  if (!IsWindow()) return;
  // Visibility follows the requested mode and the refresh follows the current one. SwitchMode
  // makes them equal before it calls this. In a mode that is neither of the two, both places are
  // hidden.
  ShowDlgItem(kLocalizationPlace, m_requestedMode == kLocalization);
  ShowDlgItem(kPlanePlace, m_requestedMode == kMapProjection);
  if (m_currentMode == kLocalization) m_localizationPage.Refresh();
  if (m_currentMode == kMapProjection) m_planePage.Refresh();
  LoadControls();
}

bool CProjectionDlg::SwitchMode(int mode) {
  m_requestedMode = mode;
  CHvnProjection& engine = Engine();
  QStringList notes;
  // The question is asked just when a projection would be lost. Choosing the mode already in force
  // skips it, but still stores the record again.
  if (mode != m_currentMode && engine.HasProjection()) {
    // Asked before the records are reset and the mode is set, so a cancel leaves the engine and
    // the job file as they were.
    if (MessageBoxByIdType(kConfirmModeSwitch, MessageStyle::OkCancel) != DialogResult::Ok) return false;
    notes << LoadResourceString(kSystemGivenUp);
    engine.ResetRecords();
  }
  CCorvaneDoc& document = m_job.Document();
  {
    const CWaitCursor wait;
    engine.SetHorizontalMode(mode);
    m_currentMode = mode;
    notes << CHvnProjection::DescribeCoordinateSetting(mode, engine.GetVerticalMode());
    // Read after the reset and the new mode, so that the job stores the state after the switch.
    const CMorwickProjectionRecord record = engine.GetProjectionRecord(false);
    // A switch to a map projection does not touch the setup's scale mode here.
    if (mode == kLocalization) m_job.Setup().SetScaleMode(ScaleMode::None, 1, kUnset, kUnset, kUnset);
    // A failed store is reported but does not take the switch back: the engine keeps the new mode,
    // which is also remembered, and the method returns true.
    if (!document.CoordinateSystem().StoreProjection(record, notes))
      MessageBoxTextType(engine.GetStoreFailureText(), MessageStyle::Error);
  }
  RememberedProjection().horizontalMode = mode;
  SaveRememberedProjection();
  ShowPage();
  RefreshMainView();
  return true;
}

void CProjectionDlg::RunCalibrationWizard() {
  // Holds back both branches, so a calibration in localisation mode also needs the database.
  if (!CCoordinateSystemSelect::Instance().GetDatabase()) {
    MessageBoxById(kDatabaseNotOpened);
    return;
  }
  const CWaitCursor wait;
  if (Engine().GetHorizontalMode() == kLocalization) {
    CGpsEasyStartSurveyWizard calibration(m_job);
    std::ignore = calibration.Run(0);
  } else {
    CProjectionWizard wizard(m_job);
    wizard.DoModal();
  }
  // Redraws the main view alone. The callers refresh their own page afterwards.
  RefreshMainView();
}

}  // namespace corvane
