/*
 * Keeps one checkable menu entry per path in the document model's recent-file history. Each
 * historyChanged signal rebuilds the entries: surplus actions are trimmed from the end, new ones
 * are added before `before`, and every caption, data and check mark is rewritten from the history
 * in order. The caller's connectEntry hooks up each new action once. indexOf maps an action back
 * to its history position, or -1 for any other object.
 */
#include "app/historymenu.h"

#include "document/documentmodel.h"

#include <QAction>
#include <QMenu>

namespace kelvari {

HistoryMenu::HistoryMenu(const DocumentModel &model, QMenu &menu, QAction &separator,
                         std::function<void(QAction *)> connectEntry, QObject *parent,
                         QAction *before)
    : QObject(parent), m_model(model), m_menu(menu), m_separator(separator), m_before(before),
      m_connectEntry(std::move(connectEntry)) {
    connect(&m_model, &DocumentModel::historyChanged, this, &HistoryMenu::rebuild);
    // Fills the menu once at construction; later fills come from historyChanged.
    rebuild();
}

HistoryMenu::~HistoryMenu() = default;

QString HistoryMenu::captionFor(const QString &path) {
    // A "&" in a path is a character of the name, not a mnemonic.
    QString caption = path;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

qsizetype HistoryMenu::indexOf(const QObject *entry) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i) == entry)
            return i;
    }
    return -1;
}

void HistoryMenu::rebuild() {
    const RecentFiles &history = m_model.history();
    // Actions are reused by place: entry i always shows history path i, so only the count changes.
    while (m_entries.size() > history.count()) {
        QAction *entry = m_entries.takeLast();
        m_menu.removeAction(entry);
        // It may be the entry whose click is being handled right now.
        entry->deleteLater();
    }
    while (m_entries.size() < history.count()) {
        auto *entry = new QAction(&m_menu);
        entry->setCheckable(true);
        if (m_connectEntry)
            m_connectEntry(entry);
        // A null `before` appends at the menu's end, as QMenu::insertAction does.
        m_menu.insertAction(m_before, entry);
        m_entries.append(entry);
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QAction *entry = m_entries.at(i);
        // Data keeps the unescaped path, so a handler need not undo the doubled ampersands of the
        // caption.
        entry->setText(captionFor(history.path(i)));
        entry->setData(history.path(i));
        entry->setChecked(history.isChecked(i));
    }
    if (!history.isEmpty())
        m_separator.setVisible(true);
}

} // namespace kelvari
