#pragma once
// At start, before any file is opened: the journals of documents whose program
// ended without saving them, one question each (restore, discard, or keep it
// for the next start), until one is restored.

#include <QString>
#include <functional>

class QWidget;

namespace kelvari {

class Dialogs;
struct RecoveredDocument;

class RecoveryPrompt {
public:
    // The question for one journal.
    static QString questionFor(const RecoveredDocument &document);
    // Asks about the journals under `root`; `restore` gets the one the user
    // restores. True when one was restored. Journals that hold no change are
    // removed without a word.
    static bool offer(Dialogs &dialogs, QWidget *owner, const QString &root,
                      const std::function<void(RecoveredDocument)> &restore);
};

} // namespace kelvari
