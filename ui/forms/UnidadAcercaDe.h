// The About window: the series, the year and the authoring institution. Nothing to operate.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFormAcercaDe;
}

class TFormAcercaDe : public QDialog
{
    Q_OBJECT

public:
    // Stacked over `parent`, the main window, so that it has no task-bar entry of its own.
    explicit TFormAcercaDe(QWidget *parent);
    ~TFormAcercaDe() override;

    // Shows the window over all the program's others and waits until it is closed; the result is
    // always QDialog::Rejected.
    int ShowModal();

protected:
    void showEvent(QShowEvent *event) override;
    // Closed only from its title bar: ESC, ENTER and every other key do nothing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFormAcercaDe> m_ui;
    bool m_labelsFitted = false;
};

// The About window, set once at start.
extern TFormAcercaDe *FormAcercaDe;
