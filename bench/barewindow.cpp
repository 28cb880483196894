// A bare Qt Widgets window with the main window's size and number of controls, built in code with
// nothing else: the yardstick for the program's start-up time and memory.
//
//   barewindow [--design-fonts]
//
// With --design-fonts it asks for the main window's fonts, as the program does, and nothing else of
// it: the difference to the program is then what its own code and pictures cost.
#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool designFonts = argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--design-fonts");
    QFont small(QStringLiteral("MS Sans Serif"));
    small.setPixelSize(11);
    QFont italic = small;
    italic.setItalic(true);
    QFont large(QStringLiteral("Comic Sans MS"));
    large.setPixelSize(16);
    large.setBold(true);
    if (designFonts) {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
        QFont::insertSubstitution(QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue"));
    }
    QWidget window;
    if (designFonts)
        window.setFont(small);
    window.setFixedSize(384, 430);
    window.setWindowTitle(QStringLiteral("Sandrel"));

    // 11 labels, 8 picture labels, 2 shapes, 2 fields, 2 buttons, 3 mode buttons, a frame, a panel and
    // a progress bar: the 29 controls of the main window, at their places.
    int y = 8;
    for (int i = 0; i < 11; ++i, y += 20) {
        auto *label = new QLabel(QStringLiteral("Etiqueta %1").arg(i), &window);
        label->move(8, y);
        // As in the main window: five labels in the large font, one in italics.
        if (designFonts && i < 5)
            label->setFont(large);
        else if (designFonts && i == 5)
            label->setFont(italic);
    }
    for (int i = 0; i < 8; ++i)
        (new QLabel(&window))->setGeometry(300, 8 + 33 * i, 33, 33);
    for (int i = 0; i < 2; ++i)
        (new QFrame(&window))->setGeometry(8, 8 + 150 * i, 369, 49);
    for (int i = 0; i < 2; ++i) {
        auto *field = new QLineEdit(&window);
        field->setGeometry(192, 224 + 40 * i, 145, 31);
        if (designFonts)
            field->setFont(large);
    }
    (new QPushButton(QStringLiteral("&Nuevos Datos"), &window))->setGeometry(216, 400, 91, 25);
    (new QPushButton(QStringLiteral("&Salir/ESC"), &window))->setGeometry(312, 400, 65, 25);
    (new QGroupBox(QStringLiteral("Datos de partida"), &window))->setGeometry(8, 104, 185, 105);
    for (int i = 0; i < 3; ++i)
        (new QRadioButton(QStringLiteral("Modo %1").arg(i + 1), &window))->setGeometry(16, 128 + 24 * i, 145, 17);
    (new QFrame(&window))->setGeometry(8, 384, 369, 9);
    auto *bar = new QProgressBar(&window);
    bar->setGeometry(8, 80, 369, 9);
    bar->setRange(0, 2);

    window.show();
    return QApplication::exec();
}
