#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "corvane/namespace.h"
#include "rtk/antennas/antenna.h"

namespace corvane {

class CCorvaneDoc;
class GnssSetup;

/// What the program knows of one receiver's logging for post-processing: static or stop-and-go, and the point,
/// description and antenna of the occupation in progress. The receiver keeps logging while the surveyor moves between
/// screens, so this outlives them.
struct CGpsPostProcessSession {
  /// The receiver's identity, as its information record gives it first.
  QString m_receiverId;
  bool m_isStatic = false;
  CAntenna m_antenna;
  QString m_siteName;
  /// A description, or a feature code when `m_descriptionIsCode`.
  QString m_description;
  bool m_descriptionIsCode = false;
  bool m_occupying = false;
};

/// The sessions of the run, at most one a receiver; identities compare exactly. Never saved: after a restart it is
/// rebuilt from what the receivers report. UI thread only.
using CGpsPostProcessSessionList = std::vector<CGpsPostProcessSession>;

[[nodiscard]] CGpsPostProcessSession* FindPostProcessSession(CGpsPostProcessSessionList& list,
                                                             const QString& receiverId);
/// Replaces every field of the session of the same receiver, which keeps its place; or appends the session.
void AddOrReplacePostProcessSession(CGpsPostProcessSessionList& list, const CGpsPostProcessSession& session);
void RemovePostProcessSession(CGpsPostProcessSessionList& list, const QString& receiverId);

[[nodiscard]] CGpsPostProcessSessionList& GetPostProcessSessions();

/// What the active receiver's logging is, once the session list agrees with it.
struct PostProcessState {
  bool logging = false;
  bool isStatic = false;
};

/// Brings the active receiver's session into line with what the receiver itself reports, waiting for it under a
/// progress box that the surveyor may cancel. Nothing when the state cannot be read or the surveyor cancels; a
/// receiver that stays busy or silent is reported. A session the list does not know is static when the receiver is
/// the job's base.
[[nodiscard]] std::optional<PostProcessState> SyncPostProcessSessions(const GnssSetup& gnss);

/// Stops the active receiver's logging for post-processing, as the job's base when `asBase`, forgets its session and
/// notes the end in the job. False, after the receiver's reason, when it refuses.
[[nodiscard]] bool StopPostProcessLogging(CCorvaneDoc& job, bool asBase);

}  // namespace corvane
