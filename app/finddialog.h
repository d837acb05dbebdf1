#pragma once
// The find and replace dialog: modeless, one form for both (the replace row is
// shown only for 置換). Its buttons only ask; SearchCommands does the work.

#include "app/searchrequest.h"

#include <QDialog>
#include <memory>

namespace Ui {
class FindDialog;
}

namespace kelvari {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);
    ~FindDialog() override;

    // Shows the dialog for finding or for replacing, with the text to find selected.
    void showFor(bool replacing);
    bool replacing() const { return m_replacing; }
    SearchRequest request() const;
    QString replacement() const;
    ::Ui::FindDialog &form() { return *ui; }

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void updateButtons();
    void placeBesideWindow();

    std::unique_ptr<::Ui::FindDialog> ui;
    bool m_replacing = false;
    bool m_placed = false;
};

} // namespace kelvari
