/*
 * Builds the help window around a QHelpEngine and routes every navigation through showPage.
 * HelpPageView reads pages, pictures and style sheets out of the compiled help, and links whose
 * scheme is not the help's own are dropped. The engine supplies the contents tree and the keyword
 * index, which are placed in two tabs beside the page. Typing in the search field goes through
 * eventFilter and filterIndex. After the engine's index is first built, filterIndex matches
 * keywords against their hiragana readings through KeywordReadings.
 */
#include "widgets/helpwindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace kelvari {
namespace {

// The scheme of every address inside the compiled help; it decides what the page view reads from
// the engine and which links are followed.
const QString kHelpScheme = QStringLiteral("qthelp");

// Reads pages and style sheets out of the compiled help rather than from disk.
class HelpPageView : public QTextBrowser {
public:
    HelpPageView(QHelpEngine &engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {
        // Links are followed by the window, which keeps them inside the help.
        setOpenLinks(false);
    }

    QVariant loadResource(int type, const QUrl &name) override {
        // Relative names (a picture or style sheet in a page) are resolved against the open page,
        // so they land inside the same help file rather than on disk.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() == kHelpScheme)
            return m_engine.fileData(url);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine &m_engine;
};

// The button has no parent until a layout takes it, which happens in the constructor.
QToolButton *toolButton(const QString &text, const QString &name) {
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HelpWindow::HelpWindow(QHelpEngine &engine, QWidget *parent)
    : QWidget(parent, Qt::Window), m_engine(engine) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Kelvari 2.0b ヘルプ"));
    // The help never keeps the program running once its own windows are gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(800, 560);

    // The tree and the index belong to the engine; contentsTree and indexList ask the engine again
    // rather than keeping pointers of their own.
    QHelpContentWidget *contents = engine.contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    contents->setAccessibleName(QStringLiteral("目次"));
    contents->setHeaderHidden(true);

    QHelpIndexWidget *index = engine.indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    index->setAccessibleName(QStringLiteral("キーワード一覧"));
    m_filter = new QLineEdit;
    m_filter->setObjectName(QStringLiteral("helpIndexFilter"));
    m_filter->setClearButtonEnabled(true);
    // Lets eventFilter see the field's keys before the field does.
    m_filter->installEventFilter(this);
    auto *filterLabel = new QLabel(QStringLiteral("探す言葉(&W):"));
    // The buddy makes the label's Alt+W mnemonic put the focus in the search field.
    filterLabel->setBuddy(m_filter);
    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(filterLabel);
    indexLayout->addWidget(m_filter);
    indexLayout->addWidget(index);

    // The tab order is fixed: showContentsTab selects 0 and showIndexTab selects 1.
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->addTab(contents, QStringLiteral("目次(&C)"));
    m_tabs->addTab(indexPage, QStringLiteral("キーワード(&K)"));

    m_page = new HelpPageView(engine, this);
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setAccessibleName(QStringLiteral("ヘルプの本文"));

    QToolButton *back = toolButton(QStringLiteral("← 戻る"), QStringLiteral("helpBack"));
    QToolButton *forward = toolButton(QStringLiteral("進む →"), QStringLiteral("helpForward"));
    // Both buttons start disabled; the page view enables them through backwardAvailable and
    // forwardAvailable once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();

    auto *splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_page);
    // Extra width on resizing goes to the page and not to the tabs.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 560});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // Every page lives in the help; anything else is not ours to open.
        if (url.scheme() == kHelpScheme)
            showPage(url);
    });
    // This also runs on back and forward, so the title and the tree follow every page shown, not
    // only clicked links.
    connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl &url) {
        const QString title = m_page->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Kelvari 2.0b ヘルプ")
                                       : QStringLiteral("Kelvari 2.0b ヘルプ - ") + title);
        selectInContents(url);
    });

    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // The tree is filled in the background; mark the open page once it is there.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, this,
            [this] { selectInContents(m_page->source()); });

    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &document, const QString &) { showPage(document.url); });
    // A keyword with several pages opens the first of them, with no list to choose from.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &documents, const QString &) {
                if (!documents.isEmpty())
                    showPage(documents.first().url);
            });
    connect(m_filter, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
    // Enter opens the index's current item, which filterIndex or the arrow keys forwarded by
    // eventFilter have set.
    connect(m_filter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
}

HelpWindow::~HelpWindow() = default;

QHelpContentWidget *HelpWindow::contentsTree() const {
    return m_engine.contentWidget();
}

QHelpIndexWidget *HelpWindow::indexList() const {
    return m_engine.indexWidget();
}

void HelpWindow::showPage(const QUrl &url) {
    m_page->setSource(url);
}

void HelpWindow::showNotice(const QString &text) {
    // The text is escaped, so a path or message holding < or & shows as it is; each newline
    // becomes a line break.
    m_page->setHtml(
        QStringLiteral("<p>%1</p>")
            .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    // A notice has no document title, so the plain title replaces that of any earlier page.
    setWindowTitle(QStringLiteral("Kelvari 2.0b ヘルプ"));
}

void HelpWindow::showContentsTab() {
    m_tabs->setCurrentIndex(0);
}

void HelpWindow::showIndexTab() {
    m_tabs->setCurrentIndex(1);
    m_filter->setFocus();
    m_filter->selectAll();
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event) {
    // The arrow and page keys in the search field move through the list below it,
    // so the user can type, pick and press Enter without leaving the field.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // A copy is sent so that the original event stays with its own sender; the unique_ptr
            // deletes the copy after the call returns.
            const std::unique_ptr<QEvent> copy(event->clone());
            QCoreApplication::sendEvent(indexList(), copy.get());
            // Returning true keeps the key from the field, so its cursor does not move.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::filterIndex(const QString &text) {
    QHelpIndexWidget *index = indexList();
    auto *model = qobject_cast<QHelpIndexModel *>(index->model());
    // The whole index, once it is there: the list shows what the text finds.
    if (m_keywords.isEmpty() && model && !model->isCreatingIndex() && model->rowCount() > 0) {
        model->filter(QString());
        m_keywords = model->stringList();
        m_readings = keywordReadings(m_engine);
    }
    if (text.isEmpty() || m_keywords.isEmpty()) {
        // Before the index is built, Qt's own filter narrows what there is.
        index->filterIndices(text);
        return;
    }
    const KeywordReadings::Found found = m_readings.find(m_keywords, text);
    // The model's rows are replaced with the matches. For example, with the readings 名詞→めいし and
    // 品詞→ひんし, typing ヒンシ keeps only 品詞 and selects it.
    model->setStringList(found.keywords);
    if (found.current >= 0) {
        const QModelIndex current = model->index(found.current, 0);
        index->setCurrentIndex(current);
        index->scrollTo(current);
    }
}

KeywordReadings HelpWindow::keywordReadings(const QHelpEngineCore &engine) {
    const QList<QHelpLink> contents = engine.documentsForIdentifier(QStringLiteral("contents"));
    if (contents.isEmpty())
        return {};
    const QUrl file = contents.first().url.resolved(QUrl(QStringLiteral("keyword-readings.txt")));
    return KeywordReadings::parse(engine.fileData(file));
}

void HelpWindow::selectInContents(const QUrl &url) {
    if (url.isEmpty())
        return;
    QHelpContentWidget *tree = contentsTree();
    QUrl page = url;
    // The tree holds whole pages, so page.html#part is looked up as page.html.
    page.setFragment(QString());
    const QModelIndex item = tree->indexOf(page);
    if (item.isValid()) {
        tree->setCurrentIndex(item);
        tree->scrollTo(item);
    }
}

} // namespace kelvari
