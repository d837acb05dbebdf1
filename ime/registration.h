#pragma once
// Registering a word list into the input methods on this machine, and taking
// it back. A list goes through the grammar check first, as for conversion;
// rows an input method cannot take are left out and listed, as an export
// lists them. Every file of an input method is replaced atomically with its
// previous version kept beside it, and what this program added is recorded
// under its data root, so that taking a list back removes exactly that.
//
//   const ImeEnvironment env = ImeEnvironment::fromProcess();
//   const RegisterResult r = registerList(InputMethod::Mozc, {name, cells, comment}, env);

#include "ime/imeenvironment.h"
#include "table/cellstore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace kelvari::ime {

struct WordList {
    // The list's name (its file name without the extension): Mozc's dictionary
    // is called so, and the record of what was added is kept under it.
    QString name;
    // Rows 1 .. rowCount-1 of columns 1-3: reading, word, part of speech (CP932).
    const CellStore &cells;
    // The list's comment (CP932): one beginning with "*" lets the list past the
    // grammar check, as it does for saving and conversion.
    QByteArray comment;
};

enum class RegisterOutcome {
    Done,
    RowsLeftOut, // done, but some rows could not go in (listed)
    Refused,     // nothing changed: grammar errors, or the input method said no
    Failed,      // nothing changed: a file could not be read or written
};

struct RegisterResult {
    RegisterOutcome outcome = RegisterOutcome::Failed;
    // Words of the list the input method has from this registration.
    int added = 0;
    // Words that were in the input method already as the user's own: they
    // stay the user's and are not taken away with the list.
    int alreadyThere = 0;
    // The grammar check's report (CP932) when the list was refused for it.
    QList<QByteArray> grammarErrors;
    // Rows left out: "12行目：…" (CP932).
    QList<QByteArray> leftOut;
    // What happened and, where needed, what the user has to do, in Japanese.
    QString message;
};

// Told how many of `total` words are written so far, from the thread the work
// runs on. Only input methods that write word by word (Anthy: a few
// milliseconds a word) call it; the others are done in a moment.
using RegisterProgress = std::function<void(int done, int total)>;

// Registers the list, replacing what an earlier registration of a list of the
// same name put there.
RegisterResult registerList(InputMethod method, const WordList &list, const ImeEnvironment &env,
                            const RegisterProgress &progress = {});
// Takes out what registering the list put there, and nothing else.
RegisterResult unregisterList(InputMethod method, const QString &listName,
                              const ImeEnvironment &env);

struct CurrentRegistration {
    bool registered = false;
    int entries = 0;
    QDateTime registeredAt;
    // Why the input method's files could not be read, in Japanese; empty when they could.
    QString problem;
};

// What the input method has from the list now.
CurrentRegistration currentRegistration(InputMethod method, const QString &listName,
                                        const ImeEnvironment &env);

} // namespace kelvari::ime
