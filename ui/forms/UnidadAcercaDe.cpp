#include "UnidadAcercaDe.h"
#include "ui_UnidadAcercaDe.h"

#include "accessibility.h"
#include "designfonts.h"
#include "desktopcentring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

TFormAcercaDe *FormAcercaDe = nullptr;

TFormAcercaDe::TFormAcercaDe(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormAcercaDe>())
{
    m_ui->setupUi(this);
    sandrel::ui::describeWithLines(this, {m_ui->Label1, m_ui->Label2, m_ui->Label3});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    sandrel::ui::applyDesignPixelSizes(this);
    // No control takes the focus, so the window itself does.
    setFocusPolicy(Qt::StrongFocus);
    sandrel::ui::centreOnDesktopAtFirstShowing(this);
}

TFormAcercaDe::~TFormAcercaDe() = default;

int TFormAcercaDe::ShowModal()
{
    // The window that was active before gets the activation back, and with it its focused control,
    // whatever the window manager would choose.
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
    exec();
    // The end of the session ends the loop without closing the window: it closes as cancelled all
    // the same.
    if (isVisible())
        reject();
    if (previouslyActive != nullptr && previouslyActive->isVisible())
        previouslyActive->activateWindow();
    return QDialog::Rejected;
}

void TFormAcercaDe::showEvent(QShowEvent *event)
{
    // The labels are sized to their texts at the first showing, not at start: measuring them loads
    // their bold font, which nothing else on the screen at start uses.
    if (!m_labelsFitted) {
        for (QLabel *label : {m_ui->Label1, m_ui->Label2, m_ui->Label3})
            label->resize(label->sizeHint().width(), label->height());
        m_labelsFitted = true;
    }
    QDialog::showEvent(event);
}

void TFormAcercaDe::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on ESC; the plain widget handling keeps the window open.
    QWidget::keyPressEvent(event);
}
