#pragma once
// Telling a running Mozc to read its user dictionary again, as Mozc's own
// dictionary tool does after it saves: the server of the session named in the
// profile folder's .session.ipc is sent a reload command.

#include <QString>

namespace kelvari::ime {

enum class MozcReload {
    Reloaded,
    NotRunning, // nothing to tell: the next start reads the file
    Failed,
};

struct MozcReloadResult {
    MozcReload outcome = MozcReload::Failed;
    QString detail; // what went wrong, for the message (Japanese)
};

MozcReloadResult reloadRunningMozc(const QString &profileFolder);

// The sentence a registration's message ends with for the outcome.
QString mozcReloadSentence(const MozcReloadResult &result);

} // namespace kelvari::ime
