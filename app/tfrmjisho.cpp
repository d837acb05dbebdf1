#include "app/tfrmjisho.h"

#include "widgets/japanesefonts.h"

#include "app/commandrunner.h"
#include "app/documentcommands.h"
#include "app/editingcommands.h"
#include "app/historymenu.h"
#include "app/interopcommands.h"
#include "app/mainwindowrules.h"
#include "app/recoveryprompt.h"
#include "app/searchcommands.h"
#include "app/sortcommand.h"
#include "app/tfrmjisho_form.h"
#include "app/titleclicks.h"
#include "check/conversioncommand.h"
#include "check/grammarcommand.h"
#include "document/documentmodel.h"
#include "document/journalrecovery.h"
#include "document/recoveryjournal.h"
#include "document/wordlist.h"
#include "grid/tmstrgrid.h"
#include "install/aboutbox.h"
#include "install/aboutdlg.h"
#include "install/appicon.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/helpkey.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sjis.h"
#include "settings/editorsettings.h"
#include "widgets/beepdialog.h"
#include "widgets/explorerbutton.h"
#include "widgets/helpviewer.h"
#include "widgets/resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

namespace kelvari {

namespace {

constexpr int kDesignHinsiHeight = 362;
constexpr int kDesignHinsiWidth = 179;
constexpr int kDesignCommentWidth = 178;
constexpr int kNumberColumnWidth = 30;
constexpr int kRowHeight = 24;
constexpr std::array<int, 3> kDefaultColWidths{120, 104, 68};

// A menu command as a button's hint: "上書き保存 (Ctrl+S)".
QString commandHint(const QAction &action) {
    QString text = TExplorerButton::stripAccelerators(action.text());
    // "開く(&O)..." reads "開く"; the accelerator's letter in brackets goes too.
    static const QRegularExpression decoration(QStringLiteral("\\([A-Za-z]\\)|\\.+$"));
    text.remove(decoration);
    const QKeySequence key = action.shortcut();
    if (!key.isEmpty())
        text += QStringLiteral(" (%1)").arg(key.toString(QKeySequence::NativeText));
    return text;
}

// Registry text holds CP932; a path that CP932 cannot hold cannot be stored.
std::optional<QByteArray> storedPath(const QString &path) {
    sjis::EncodeResult encoded = sjis::encode(path);
    if (!encoded.ok())
        return std::nullopt;
    return encoded.bytes;
}

} // namespace

TfrmJisho::TfrmJisho(Dialogs &dialogs, const QString &commandLineFileName, QWidget *parent,
                     HelpEngine *help)
    : QMainWindow(parent), m_dialogs(dialogs), ui(std::make_unique<::Ui::TfrmJisho>()),
      m_commandLineFileName(commandLineFileName),
      m_ownHelp(help ? nullptr : std::make_unique<HelpViewer>()),
      m_help(help ? help : m_ownHelp.get()) {
    fonts::installSubstitutions();
    // Set before the controls are made: they start in it instead of each being
    // told of a new font afterwards.
    setFont(fonts::withPixels(fonts::proportionalGothic(), 12));
    ui->setupUi(this);
    // System menu and minimise box only: the window cannot be maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->edtComment->setFont(fonts::withPixels(fonts::gothic(), 12));
    // The label takes the room its text needs in the installed font; the comment
    // box starts where it ends.
    ui->lblComment->resize(std::max(ui->lblComment->width(), ui->lblComment->sizeHint().width()),
                           ui->lblComment->height());
    ui->edtComment->move(ui->lblComment->x() + ui->lblComment->width(), ui->edtComment->y());
    // What a screen reader says: the row buttons by what they do, not by their
    // symbols; the comment box by its label; the table by what it holds.
    for (QToolButton *button : {ui->sbAdd, ui->sbDelete, ui->sbUndo})
        button->setAccessibleName(button->toolTip());
    ui->lblComment->setBuddy(ui->edtComment);
    ui->sgJisho->setAccessibleName(QStringLiteral("単語一覧"));
    // The window follows whatever size it is given; nothing enforces a minimum.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // Not in a menu: its shortcut works through the window.
    addAction(ui->mmFindPrevious);
    for (int i = 0; i < 41; ++i) {
        QAbstractButton *button = findChild<QAbstractButton *>(QStringLiteral("rbHinsi%1").arg(i));
        ui->rgHinsiButtons->setId(button, i);
    }

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(ui->pmHinsi);
    PopupMenu->addAction(ui->N10);
    PopupMenu->addAction(ui->mmInitialize);
    connect(ui->rgHinsi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu->popup(ui->rgHinsi->mapToGlobal(pos)); });

    createToolbarButtons();
    createDialogs();
    // The document holds the words from the start; the grid shows its table.
    m_model = std::make_unique<DocumentModel>();
    grid().setTable(m_model->sharedTable());
    m_journal = std::make_unique<RecoveryJournal>(m_model->table(), recoveryFolder());
    connect(ui->edtComment, &QLineEdit::textChanged, m_journal.get(), &RecoveryJournal::setComment);
    // While its changes are unsaved, the file is locked for other editors.
    connect(m_journal.get(), &RecoveryJournal::started, this, [this](const JournalStart &start) {
        if (start.fromFile && !m_model->readOnly())
            m_documentLock.hold(start.documentName);
    });
    connect(m_journal.get(), &RecoveryJournal::ended, this, [this] { m_documentLock.release(); });
    configureGrid();
    createCommands();
    createConversionAndHelp();
    connectCommands();
    FormCreate();
}

TfrmJisho::~TfrmJisho() {
    FormDestroy();
}

TmStrGrid &TfrmJisho::grid() {
    return *ui->sgJisho;
}

void TfrmJisho::setTitleFor(const QString &path) {
    m_model->setTitlePath(path);
}

void TfrmJisho::createToolbarButtons() {
    struct Button {
        const char *name;
        QString caption;
        const char *icon;
        int top;
    };
    const Button buttons[] = {
        {"ebNew", QStringLiteral("新規"), ":/icons/new.png", 6},
        {"ebOpen", QStringLiteral("開く"), ":/icons/open.png", 55},
        {"ebSave", QStringLiteral("保存"), ":/icons/save.png", 104},
        {"ebConvert", QStringLiteral("変換"), ":/icons/convert.png", 153},
        {"ebSetting", QStringLiteral("設定"), ":/icons/setting.png", 202},
        {"ebHelp", QStringLiteral("ヘルプ"), ":/icons/help.png", 251},
        {"ebAtok", QStringLiteral("ATOK"), ":/icons/atok.png", 300},
    };
    initWidgetResources();
    for (std::size_t i = 0; i < m_toolbarButtons.size(); ++i) {
        auto *button = new TExplorerButton(ui->pnlLeft);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setGeometry(3, buttons[i].top, 45, 45);
        button->setCaption(buttons[i].caption);
        button->setBitmap(loadPicture(QString::fromLatin1(buttons[i].icon), devicePixelRatioF()));
        m_toolbarButtons[i] = button;
    }
}

void TfrmJisho::createDialogs() {
    auto make = [this](const char *name, TBeepDialog::TMsgDlgType type,
                       TBeepDialog::TBeepType sound) {
        auto *dialog = new TBeepDialog(m_dialogs, this);
        dialog->setObjectName(QString::fromLatin1(name));
        dialog->setOwnerWidget(this);
        dialog->setDlgType(type);
        dialog->setBeepType(sound);
        return dialog;
    };
    // The texts are set where each dialog is used: the document commands pass
    // theirs, the grammar command sets up its two.
    BeepDlg = make("BeepDlg", TBeepDialog::mtError, TBeepDialog::btICONHAND);
    BeepDlg2 = make("BeepDlg2", TBeepDialog::mtConfirmation, TBeepDialog::btICONQUESTION);
    BeepDlg2->setDlgButton(MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
    BeepDlg5 = make("BeepDlg5", TBeepDialog::mtInformation, TBeepDialog::btICONASTERISK);
    BeepDlg6 = make("BeepDlg6", TBeepDialog::mtError, TBeepDialog::btICONHAND);
    BeepDlg7 = make("BeepDlg7", TBeepDialog::mtError, TBeepDialog::btICONHAND);
}

void TfrmJisho::createCommands() {
    m_editing = std::make_unique<EditingCommands>(EditingCommands::Parts{
        m_state,
        grid(),
        m_model->table(),
        *this,
        *ui->edtComment,
        *ui->rgHinsiButtons,
        *ui->mmUndo,
        *ui->sbUndo,
        *ui->mmPaste,
        {ui->mmUndo, ui->mmCut, ui->mmCopy, ui->mmPaste, ui->mmAdd, ui->mmDelete},
        m_dialogs});
    m_grammar = std::make_unique<GrammarCommand>(GrammarCommand::Parts{
        m_dialogs, m_model->cells(), *ui->edtComment, *BeepDlg5, *BeepDlg6, this});
    DocumentCommands::Parts parts{
        .model = *m_model,
        .state = m_state,
        .sgJisho = grid(),
        .edtComment = *ui->edtComment,
        .dialogs = m_dialogs,
        .owner = this,
        .showBeepDlg =
            [this](const QString &message) {
                BeepDlg->setDlgMessage(message);
                BeepDlg->ShowAndWait();
            },
        .showBeepDlg2 =
            [this](const QString &message) {
                BeepDlg2->setDlgMessage(message);
                return BeepDlg2->ShowForResult();
            },
        .showBeepDlg7 =
            [this](const QString &message) {
                BeepDlg7->setDlgMessage(message);
                BeepDlg7->ShowAndWait();
            },
        .saveGate = [this] { return m_grammar->GrammarGate(GateAction::Save); },
        .sgJishoClick = [this] { sgJishoClick(); },
        .journal = m_journal.get(),
    };
    m_document = std::make_unique<DocumentCommands>(parts);
    m_commands = std::make_unique<CommandRunner>(
        CommandRunner::Parts{m_model->table(), grid(), *ui->edtComment, m_dialogs, this});
    m_interop = std::make_unique<InteropCommands>(InteropCommands::Parts{
        m_dialogs, m_model->table(), grid(), m_state, this, [this] { sgJishoClick(); },
        [this](const std::vector<int> &rows) { m_editing->removeRows(rows); }});
    m_sort = std::make_unique<SortCommand>(SortCommand::Parts{grid(), *m_editing});
    m_search = std::make_unique<SearchCommands>(SearchCommands::Parts{
        m_model->table(), grid(), *m_editing, m_dialogs, *this, *ui->mmFindNext,
        *ui->mmFindPrevious,
        [this](const std::function<void()> &command, CommandRunner::Table table) {
            m_commands->run(command, table);
        }});
    followDocument();
}

void TfrmJisho::followDocument() {
    connect(m_model.get(), &DocumentModel::titleChanged, this, [this](const QString &path) {
        setWindowTitle(TitleFor(path, m_state.ShowFullPath) +
                       (m_model->readOnly() ? QStringLiteral(" [読み取り専用]") : QString()));
    });
    connect(m_model.get(), &DocumentModel::conversionEnabledChanged, this, [this](bool enabled) {
        ui->mmConvert->setEnabled(enabled);
        ui->mmOthers->setEnabled(enabled);
        m_toolbarButtons[3]->setEnabled(enabled);
    });
    // The entries close the File menu, after mmHistory.
    m_historyMenu =
        std::make_unique<HistoryMenu>(*m_model, *ui->mmFile, *ui->mmBar, [this](QAction *entry) {
            connect(entry, &QAction::triggered, this, [this, entry] {
                m_commands->run([this, entry] { mmHistoryClick(entry); },
                                CommandRunner::Table::Changes);
            });
        });
}

void TfrmJisho::createConversionAndHelp() {
    m_conversion = std::make_unique<ConversionCommand>(ConversionCommand::Parts{
        m_state, m_dialogs, *m_help, this, [this] { return m_model->CurrentFileName(); },
        [this] {
            mmSaveAsClick();
            return m_model->SaveSucceeded();
        },
        [this] { return m_grammar->GrammarGate(GateAction::Convert); }});
    m_grammar->setShowHelp([this](int context) { m_help->showContext(context); });
    m_helpKey = std::make_unique<HelpKey>(*m_help);
}

void TfrmJisho::configureGrid() {
    TmStrGrid &g = grid();
    g.setFont(fonts::withPixels(fonts::gothic(), 15));
    g.SetColCount(4);
    g.SetRowCount(101);
    g.SetDefaultRowHeight(kRowHeight);
    const int designWidths[] = {64, 91, 55, 71};
    for (int col = 0; col < 4; ++col)
        g.SetColWidths(col, designWidths[col]);
    g.setDialogs(&m_dialogs);
    g.SetAlwaysShowEditor(true);
    g.SetKeepFiles(false);
    g.SetKeyType(soString);
    g.SetKeyPos(1);
    g.SetKeyLen(2147483647);
    g.SetUseFixed(hfNot);
    g.SetSearchSubstring(false);
    g.SetEnableClipboardShortcuts(false);
    g.SetPasteToCursor(false);
    g.SetClickFixed(false);
    g.SetSortDescending(false);
    g.SetReverseSearch(false);
    g.SetSavedFixedRows(1);
    g.SetSavedFixedCols(1);
    g.SetDateTimeFormat("yy/MM/dd H:mm:ss");
    g.SetShortYearExpand(true);
    g.SetShortYearBorder(10);
}

void TfrmJisho::connectCommands() {
    using Table = CommandRunner::Table;
    struct Command {
        QAction *action;
        void (TfrmJisho::*handler)();
        Table table;
    };
    const Command menu[] = {
        {ui->mmNew, &TfrmJisho::mmNewClick, Table::Changes},
        {ui->mmOpen, &TfrmJisho::mmOpenClick, Table::Changes},
        {ui->mmAddOpen, &TfrmJisho::mmAddOpenClick, Table::Changes},
        {ui->mmSave, &TfrmJisho::mmSaveClick, Table::Reads},
        {ui->mmSaveAs, &TfrmJisho::mmSaveAsClick, Table::Reads},
        {ui->mmClose, &TfrmJisho::mmCloseClick, Table::Reads},
        {ui->mmExport, &TfrmJisho::mmExportClick, Table::Reads},
        {ui->mmImport, &TfrmJisho::mmImportClick, Table::Changes},
        {ui->mmImeRegister, &TfrmJisho::mmImeRegisterClick, Table::Reads},
        {ui->mmDuplicates, &TfrmJisho::mmDuplicatesClick, Table::Changes},
        {ui->mmUndo, &TfrmJisho::mmUndoClick, Table::Changes},
        {ui->mmCut, &TfrmJisho::mmCutClick, Table::Changes},
        {ui->mmCopy, &TfrmJisho::mmCopyClick, Table::Reads},
        {ui->mmPaste, &TfrmJisho::mmPasteClick, Table::Changes},
        {ui->mmSelectAll, &TfrmJisho::mmSelectAllClick, Table::Reads},
        {ui->mmAdd, &TfrmJisho::mmAddClick, Table::Changes},
        {ui->mmDelete, &TfrmJisho::mmDeleteClick, Table::Changes},
        {ui->mmTop, &TfrmJisho::mmTopClick, Table::Changes},
        {ui->mmBottom, &TfrmJisho::mmBottomClick, Table::Changes},
        {ui->mmFind, &TfrmJisho::mmFindClick, Table::Untouched},
        {ui->mmReplace, &TfrmJisho::mmReplaceClick, Table::Untouched},
        {ui->mmFindNext, &TfrmJisho::mmFindNextClick, Table::Reads},
        {ui->mmFindPrevious, &TfrmJisho::mmFindPreviousClick, Table::Reads},
        {ui->mmConvert, &TfrmJisho::mmConvertClick, Table::Reads},
        {ui->mmOthers, &TfrmJisho::mmOthersClick, Table::Reads},
        {ui->mmUtil, &TfrmJisho::mmUtilClick, Table::Untouched},
        {ui->mmSettei, &TfrmJisho::mmSetteiClick, Table::Untouched},
        {ui->mmFont, &TfrmJisho::mmFontClick, Table::Untouched},
        {ui->mmBunpo, &TfrmJisho::mmBunpoClick, Table::Reads},
        {ui->mmView, &TfrmJisho::mmViewClick, Table::Untouched},
        {ui->mmContents, &TfrmJisho::mmContentsClick, Table::Untouched},
        {ui->mmTopic, &TfrmJisho::mmTopicClick, Table::Untouched},
        {ui->mmAtokHelp, &TfrmJisho::mmAtokHelpClick, Table::Untouched},
        {ui->mmAbout, &TfrmJisho::mmAboutClick, Table::Untouched},
        {ui->pmHinsi, &TfrmJisho::pmHinsiClick, Table::Untouched},
        {ui->mmInitialize, &TfrmJisho::mmInitializeClick, Table::Untouched},
    };
    for (const Command &command : menu)
        connect(command.action, &QAction::triggered, this, guarded(command.handler, command.table));
    connect(ui->mmEdit, &QMenu::aboutToShow, this,
            guarded(&TfrmJisho::mmEditClick, Table::Untouched));

    // The buttons are their menu items' doubles: the same command, guard and
    // enabled state. The help button alone has no menu item.
    const std::array<QAction *, 7> toolbar = {
        ui->mmNew, ui->mmOpen, ui->mmSave, ui->mmConvert, ui->mmSettei, nullptr, ui->mmAtokHelp};
    for (std::size_t i = 0; i < toolbar.size(); ++i) {
        if (toolbar[i])
            connect(m_toolbarButtons[i], &TExplorerButton::clicked, toolbar[i], &QAction::trigger);
        // The caption is one word; the hint names the command and its key.
        m_toolbarButtons[i]->setHint(toolbar[i] ? commandHint(*toolbar[i])
                                                : QStringLiteral("ツールバーのヘルプ"));
        m_toolbarButtons[i]->setShowHint(true);
    }
    connect(m_toolbarButtons[5], &TExplorerButton::clicked, this,
            guarded(&TfrmJisho::ebHelpClick, Table::Untouched));
    connect(ui->sbAdd, &QToolButton::clicked, ui->mmAdd, &QAction::trigger);
    connect(ui->sbDelete, &QToolButton::clicked, ui->mmDelete, &QAction::trigger);
    connect(ui->sbUndo, &QToolButton::clicked, ui->mmUndo, &QAction::trigger);
    connect(ui->rgHinsiButtons, &QButtonGroup::idClicked, this,
            guarded(&TfrmJisho::rgHinsiClick, Table::Changes));
    // The grid's events run while the grid moves its cursor or opens an editor:
    // they only read a cell, and must not hand in the editor they come from.
    grid().OnClick = [run = guarded(&TfrmJisho::sgJishoClick, Table::Untouched)](TmStrGrid &) {
        run();
    };
    grid().OnGetEditText = [run = guarded(&TfrmJisho::sgJishoGetEditText, Table::Untouched)](
                               TmStrGrid &, int, int, QByteArray &) { run(); };
    connect(new TitleClicks(grid(), this), &TitleClicks::clicked, this, [this](int col) {
        m_commands->run([this, col] { sgJishoTitleClick(col); }, Table::Changes);
    });
    grid().OnDropFiles = [run = guarded(&TfrmJisho::sgJishoDropFiles, Table::Changes)](auto &&...) {
        run();
    };
}

std::function<void()> TfrmJisho::guarded(void (TfrmJisho::*handler)(), CommandRunner::Table table) {
    return
        [this, handler, table] { m_commands->run([this, handler] { (this->*handler)(); }, table); };
}

// ---------------------------------------------------------------------------
// Window life

void TfrmJisho::FormCreate() {
    m_state.FirstResizePending = true;
    // The about component: first the installation check, then the help file.
    QApplication::setWindowIcon(applicationIcon());
    AboutDlg = new TAboutDlg(this);
    applyEditorValues(*AboutDlg);
    const QString installationError = aboutbox::CheckInstallation(*AboutDlg, m_dialogs);
    m_helpFile = AboutDlg->HelpFilePath();
    m_help->setHelpFile(m_helpFile);
    RegisterJmfFileType();
    readSettings(installationError);
    shapeGrid();
    recordColumnWidths();
    // The part-of-speech list takes the height the window gained over its design.
    ui->rgHinsi->resize(ui->rgHinsi->width(), ui->rgHinsi->height() + height() - kDesignFormHeight);
    // The window means Japanese input to be on. Qt lets a field say what it
    // takes, not switch an input method on: on X11 and Wayland that stays the
    // user's choice (the input method's own key). The table, its cell editor
    // and the comment box take composed text, and none of them asks for Latin
    // letters or a capital at the start, so an input method that is on stays
    // in kana input as the focus moves between them.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    grid().setInputMethodHints(Qt::ImhNoAutoUppercase);
    ui->edtComment->setInputMethodHints(Qt::ImhNoAutoUppercase);
    // Work that a crash or a kill cut off comes first: restored, it is the
    // document, and the file named on the command line waits for the user.
    const bool restored = RecoveryPrompt::offer(
        m_dialogs, this, recoveryFolder(),
        [this](RecoveredDocument document) { m_document->restoreDocument(std::move(document)); });
    // A file that is refused or cannot be read has shown its message; the
    // program then starts as a fresh document.
    if (!restored && (m_commandLineFileName.isEmpty() ||
                      !m_document->LoadWordList(m_commandLineFileName, LoadMode::Open)))
        startFreshDocument();
}

void TfrmJisho::readSettings(const QString &shownError) {
    try {
        Registry registry = Registry::forDataRoot();
        EditorSettings settings(registry);
        const WindowPlacement placement = settings.readWindow();
        move(placement.Left, placement.Top);
        resize(placement.Width, placement.Height);
        const ColumnWidths widths = settings.readColumnWidths();
        for (int col = 1; col <= 3; ++col)
            grid().SetColWidths(col, widths[col - 1]);
        adoptGeneral(settings.readGeneral());
        m_state.AtokFolder = settings.readAtokFolder();
        const QStringList history = settings.readHistory();
        if (!history.isEmpty())
            m_model->FillHistoryMenu(history);
        // A damaged value has given its default; the others were read all the
        // same. A damaged file the installation check has named already is not
        // named twice.
        QStringList errors = settings.takeReadErrors();
        errors.removeAll(shownError);
        if (!errors.isEmpty())
            m_dialogs.error(this, errors.join(u'\n'));
    } catch (const AppError &error) {
        // The product key cannot be opened: the window comes up with the defaults.
        if (error.message() != shownError)
            m_dialogs.error(this, error.message());
    }
}

void TfrmJisho::adoptGeneral(const GeneralSettings &general) {
    // A stored maximum outside the range the settings dialog offers counts as the default.
    m_state.MaxRow = EditorSettings::usableMaxRow(general.MaxRow);
    m_state.ShowFullPath = general.ShowFullPath;
    m_state.ShowAtokUtility = general.ShowAtokUtility;
    m_state.ShowAtokHelp = general.ShowAtokHelp;
    m_state.SaveDir = general.SaveDir;
}

void TfrmJisho::shapeGrid() {
    TmStrGrid &g = grid();
    g.SetColWidths(0, kNumberColumnWidth);
    g.SetRowCount(m_state.MaxRow + 1);
    m_model->table().rewrite([](CellStore &table) {
        numberRows(table);
        table.setCell(1, 0, sj(u"読み"));
        table.setCell(2, 0, sj(u"単語"));
        table.setCell(3, 0, sj(u"品詞"));
    });
}

void TfrmJisho::recordColumnWidths() {
    for (int col = 1; col <= 3; ++col)
        m_state.LastColWidths[col - 1] = grid().ColWidths(col);
}

void TfrmJisho::startFreshDocument() {
    // Nothing has named a document yet: this is 新規辞書1.jmf.
    m_model->NameNewDocument();
    m_document->restartJournalForNewDocument();
}

QString TfrmJisho::recoveryFolder() {
    return QDir(Folders::dataRoot()).filePath(QStringLiteral("recovery"));
}

void TfrmJisho::FormActivate() {
    // An open cell editor keeps the focus (after a message box, or when the user
    // comes back from another window): typing goes on where it was.
    QWidget *focused = focusWidget();
    if (!focused || !grid().isAncestorOf(focused))
        grid().setFocus();
    m_state.WindowActivated = true;
}

void TfrmJisho::FormResize() {
    if (m_state.FirstResizePending || m_state.ColumnFollowPending) {
        m_state.FirstResizePending = false;
        m_state.ColumnFollowPending = false;
    } else {
        const ResizeChange change =
            resizeChangeFor(height() - m_state.LastFormHeight, width() - m_state.LastFormWidth);
        ui->rgHinsi->resize(ui->rgHinsi->width(), ui->rgHinsi->height() + change.hinsiHeight);
        ui->edtComment->resize(ui->edtComment->width() + change.commentWidth,
                               ui->edtComment->height());
        for (int col = 1; col <= 2; ++col)
            grid().SetColWidths(col, grid().ColWidths(col) + change.columnWidth);
    }
    m_state.LastFormHeight = height();
    m_state.LastFormWidth = width();
    recordColumnWidths();
}

void TfrmJisho::mmInitializeClick() {
    // The resize event this raises follows the window first; the design values
    // below then overwrite what it changed.
    resize(kDesignFormWidth, kDesignFormHeight);
    for (int col = 1; col <= 3; ++col)
        grid().SetColWidths(col, kDefaultColWidths[col - 1]);
    QFont gridFont = fonts::named(fonts::gothic());
    gridFont.setPointSize(11);
    grid().setFont(gridFont);
    grid().SetColWidths(0, kNumberColumnWidth);
    grid().SetDefaultRowHeight(kRowHeight);
    ui->rgHinsi->resize(kDesignHinsiWidth, kDesignHinsiHeight);
    ui->edtComment->resize(kDesignCommentWidth, ui->edtComment->height());
    recordColumnWidths();
    // Long row numbers still get the room they need.
    m_editing->fitNumberColumn();
}

void TfrmJisho::FormCloseQuery(bool &canClose) {
    if (m_document->IsDocumentModified()) {
        const int answer = m_document->AskToSave();
        if (answer == ResultCancel) {
            canClose = false;
            return;
        }
        if (answer == ResultYes) {
            mmSaveClick();
            if (!m_model->SaveSucceeded()) {
                canClose = false;
                return;
            }
        }
    }
    try {
        writeSettings();
    } catch (const AppError &error) {
        // Settings are not the user's data. Refusing the close over them would
        // leave a full disk or a damaged registry no way out but killing the
        // program; say it once and close.
        m_dialogs.error(this, QStringLiteral("設定を保存できませんでした。\n") + error.message());
    }
    aboutbox::RegisterUninstall(*AboutDlg, m_dialogs, this);
    canClose = true;
}

void TfrmJisho::writeSettings() {
    Registry registry = Registry::forDataRoot();
    EditorSettings settings(registry);
    settings.writeWindow({x(), y(), height(), width()});
    settings.writeColumnWidths({grid().ColWidths(1), grid().ColWidths(2), grid().ColWidths(3)});
    settings.writeAtokFolder(m_state.AtokFolder);
    settings.writeHistory(m_model->history().paths());
}

void TfrmJisho::FormDestroy() {
    m_help->quit();
}

void TfrmJisho::RegisterJmfFileType() {
    const QString program = QDir::toNativeSeparators(Folders::programPath());
    const std::optional<QByteArray> path = storedPath(program);
    if (!path) {
        qWarning("The program's path cannot be stored in the file association.");
        return;
    }
    const std::pair<QByteArray, QByteArray> association[] = {
        {"\\.jmf", "JishoMakeFile"},
        {"\\JishoMakeFile", sj(u"辞書作成ファイル")},
        {"\\JishoMakeFile\\DefaultIcon", *path + ",1"},
        {"\\JishoMakeFile\\shell\\open\\command", '"' + *path + "\" %1"},
    };
    try {
        Registry registry = Registry::forDataRoot();
        for (const auto &[key, text] : association) {
            // Every write is flushed to disk; a value that is already right is
            // left alone so that an ordinary start costs no disk writes.
            const std::optional<RegValue> current =
                registry.readValue(RegRoot::ClassesRoot, key, {});
            if (!current || current->type != RegType::Sz || current->data != text)
                registry.writeString(RegRoot::ClassesRoot, key, {}, text);
        }
    } catch (const AppError &error) {
        // The association is a convenience; the editor works without it.
        qWarning("The .jmf file association was not written: %s", qUtf8Printable(error.message()));
    }
}

void TfrmJisho::mmViewClick() {
    if (Shell::openInTextViewer(m_model->CurrentFileName()) == Shell::kNoAssociation)
        m_dialogs.error(this,
                        QStringLiteral("テキストファイルに関連づけられたソフトがありません。"),
                        QString());
}

// ---------------------------------------------------------------------------
// Events

bool TfrmJisho::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
        // Once the activation has run its course: whatever activated the window
        // (the user coming back, a box of ours closing) is done by then.
        QTimer::singleShot(0, this,
                           guarded(&TfrmJisho::checkFileOnDisk, CommandRunner::Table::Reads));
    }
    return QMainWindow::event(event);
}

void TfrmJisho::checkFileOnDisk() {
    m_document->checkFileOnDisk();
}

void TfrmJisho::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmJisho::closeEvent(QCloseEvent *event) {
    // Whatever closes the window (the menu, the title bar, a request to end),
    // what is typed in an open cell counts, and a failure keeps the window.
    bool canClose = false;
    m_commands->run(
        [this, &canClose] {
            bool can = true;
            FormCloseQuery(can);
            canClose = can;
        },
        CommandRunner::Table::Reads);
    // Saved, unchanged or given up: nothing is left to recover.
    if (canClose)
        m_journal->end();
    event->setAccepted(canClose);
}

} // namespace kelvari
