#pragma once
// The find dialog's controls as the form defines them (Ui::FindDialog), for
// tests: FindDialog::form().

#include "ui_finddialog.h"
