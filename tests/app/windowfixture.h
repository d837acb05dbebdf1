#pragma once
// The main window on a data root of its own, with scripted dialogs and a help
// engine that records what it was asked; the window is built, not shown.

#include "app/tfrmjisho.h"
#include "grid/tmstrgrid.h"
#include "platform/sjis.h"
#include "tests/support/recordinghelpengine.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"

#include <QAction>
#include <memory>

namespace kelvari::test {

struct WindowFixture {
    TestDataRoot root;
    ScriptedDialogs dialogs;
    RecordingHelpEngine help;
    std::unique_ptr<TfrmJisho> window =
        std::make_unique<TfrmJisho>(dialogs, QString(), nullptr, &help);

    TmStrGrid &grid() { return window->grid(); }
    void setRow(int row, const char16_t *reading, const char16_t *word, const char16_t *hinsi) {
        grid().SetCells(1, row, sjis::sj(reading));
        grid().SetCells(2, row, sjis::sj(word));
        grid().SetCells(3, row, sjis::sj(hinsi));
    }
    // Runs the window's menu command of that object name.
    void trigger(const char *name) {
        window->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    }
};

} // namespace kelvari::test
