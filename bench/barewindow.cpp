// A bare Qt Widgets window with the main window's size and number of controls, built in code with
// nothing else: the yardstick for the program's start-up time and memory.
#include <QApplication>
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
    QWidget window;
    window.setFixedSize(384, 430);
    window.setWindowTitle(QStringLiteral("Sandrel"));

    // 11 labels, 8 picture labels, 2 shapes, 2 fields, 2 buttons, 3 mode buttons, a frame, a panel and
    // a progress bar: the 29 controls of the main window, at their places.
    int y = 8;
    for (int i = 0; i < 11; ++i, y += 20)
        (new QLabel(QStringLiteral("Etiqueta %1").arg(i), &window))->move(8, y);
    for (int i = 0; i < 8; ++i)
        (new QLabel(&window))->setGeometry(300, 8 + 33 * i, 33, 33);
    for (int i = 0; i < 2; ++i)
        (new QFrame(&window))->setGeometry(8, 8 + 150 * i, 369, 49);
    (new QLineEdit(&window))->setGeometry(192, 224, 145, 31);
    (new QLineEdit(&window))->setGeometry(192, 264, 145, 31);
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
