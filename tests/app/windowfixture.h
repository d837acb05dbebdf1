#pragma once
// The main window on a data root of its own, with scripted dialogs and a help
// engine that records what it was asked; the window is built, not shown.

#include "app/tfrmjisho.h"
#include "grid/tmstrgrid.h"
#include "tests/support/recordinghelpengine.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testdataroot.h"

#include <memory>

namespace kelvari::test {

struct WindowFixture {
    TestDataRoot root;
    ScriptedDialogs dialogs;
    RecordingHelpEngine help;
    std::unique_ptr<TfrmJisho> window =
        std::make_unique<TfrmJisho>(dialogs, QString(), nullptr, &help);

    TmStrGrid &grid() { return window->grid(); }
};

} // namespace kelvari::test
