// The fonts of the main window as Qt builds it from its description (uic's code, before the program turns the
// sizes into pixels), as Qt resolves them for each control: one line a control, "NAME FAMILY POINT-SIZE BOLD
// ITALIC" (FAMILY with its spaces as underscores), for tests/program/inherited_fonts_test.py, which holds them
// against what tools/ui_layout.py reads from the same description.
#include "ui_UnidadSandrel.h"

#include <QApplication>
#include <QTextStream>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    Ui::TFormSandrel form;
    form.setupUi(&window);
    QTextStream out(stdout);
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    for (const QWidget *widget : std::as_const(widgets)) {
        if (widget->objectName().isEmpty())
            continue;
        const QFont font = widget->font();
        out << widget->objectName() << ' ' << QString(font.family()).replace(QLatin1Char(' '), QLatin1Char('_')) << ' '
            << font.pointSize() << ' ' << int(font.bold()) << ' ' << int(font.italic()) << '\n';
    }
    return 0;
}
