/*
 * Builds the restore question for one recovered journal and walks the abandoned journals under a
 * data root, asking about each until the user restores one. The question gives the document's
 * name, the time of its last change and how many rows differ from what was saved. It adds notes
 * when the comment changed, when the saved file changed or disappeared, and when the journal's end
 * is damaged.
 */
#include "app/recoveryprompt.h"

#include "document/journalrecovery.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QLocale>

namespace kelvari {

QString RecoveryPrompt::questionFor(const RecoveredDocument &document) {
    // A document opened from a file shows its full name; a new one shows only the file-name part,
    // with a note that it was never saved.
    const QString name = document.start.fromFile
                             ? document.start.documentName
                             : Paths::extractFileName(document.start.documentName) +
                                   QStringLiteral("（保存していない新しい辞書）");
    // The journal keeps milliseconds since the epoch, shown here as local date and time.
    const QString when = QDateTime::fromMSecsSinceEpoch(document.lastChangeMs)
                             .toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    QString text = QStringLiteral("前回、保存しないまま終了した辞書の記録があります。\n\n");
    text += QStringLiteral("辞書：") + name + u'\n';
    text += QStringLiteral("最後の変更：") + when + u'\n';
    text += QStringLiteral("保存した内容と違う行：%1行").arg(document.differingRows);
    if (document.comment != document.savedComment)
        text += QStringLiteral("（コメントも変更されています）");
    text += u'\n';
    if (document.start.fromFile && document.fileChanged)
        text += QStringLiteral("\n保存したファイルはその後ほかのプログラムによって変更されたか、"
                               "なくなっています。復元すると、新しい辞書として開きます。\n");
    if (document.damaged)
        text +=
            QStringLiteral("\n記録の最後の部分が壊れています。読めたところまでを復元します。\n");
    text += QStringLiteral("\n復元しますか?\n"
                           "「あとで」を選ぶと、記録は残り、次に起動したときにまたたずねます。");
    return text;
}

bool RecoveryPrompt::offer(Dialogs &dialogs, QWidget *owner, const QString &root,
                           const std::function<void(RecoveredDocument)> &restore) {
    for (const QString &folder : abandonedJournals(root)) {
        std::optional<RecoveredDocument> document = readRecoveryJournal(folder);
        // A journal that cannot be read, or that holds nothing different from the saved state, is
        // deleted without a question and the loop moves on.
        if (!document || !document->differs()) {
            discardJournal(folder);
            continue;
        }
        MessageRequest request;
        request.owner = owner;
        request.kind = MessageKind::Confirmation;
        request.caption = QStringLiteral("辞書の復元");
        request.text = questionFor(*document);
        request.buttons = MessageButton::Yes | MessageButton::No | MessageButton::Cancel;
        request.buttonCaptions = {{MessageButton::Yes, QStringLiteral("復元する(&R)")},
                                  {MessageButton::No, QStringLiteral("破棄する(&D)")},
                                  {MessageButton::Cancel, QStringLiteral("あとで(&L)")}};
        request.defaultButton = MessageButton::Yes;
        switch (dialogs.message(request)) {
        case ResultYes:
            // Restoring ends the walk at once; journals not yet reached are neither asked about
            // nor deleted here.
            restore(std::move(*document));
            return true;
        case ResultNo:
            discardJournal(folder);
            break;
        // Any other answer, あとで or a closed dialog, leaves the journal in place and goes on to the
        // next one.
        default:
            break; // kept for the next start
        }
    }
    return false;
}

} // namespace kelvari
