#pragma once
// The command-line side of registering word lists into input methods, as
// functions the checker's argument parsing calls. `args` are the arguments
// after the command's own option.
//
//   --register [--sjis] mozc|anthy|skk FILE...
//   --unregister [--sjis] mozc|anthy|skk FILE...
//
// The input methods' files are found through $HOME, $XDG_CONFIG_HOME,
// $XDG_DATA_HOME and $XDG_DATA_DIRS; what was added is recorded under the
// data root ($KELVARI_HOME).

#include <QByteArrayView>
#include <QStringList>
#include <functional>

namespace kelvari::ime {

namespace RegisterExit {
constexpr int Done = 0;
constexpr int LeftOutOrRefused = 1; // rows left out, or a list refused (grammar errors)
constexpr int Failed = 2;
constexpr int Usage = 64;
} // namespace RegisterExit

using CliSink = std::function<void(QByteArrayView)>;

int runRegister(const QStringList &args, const CliSink &out, const CliSink &err);
int runUnregister(const QStringList &args, const CliSink &out, const CliSink &err);

// The usage lines of the two commands, for the checker's help text.
QByteArray registerUsage();

} // namespace kelvari::ime
