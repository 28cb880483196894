// The application object: the error guard around every event dispatch, the program's windows and
// their order of destruction, the title and the file name under which the boxes name the program, and
// the one copy of the separators, reloaded on a locale change.
#pragma once

#include "separators.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace sandrel::ui {

// The application title: the executable's file name up to its first full stop, with every character
// after the first in lower case ("/opt/ProyectoSandrel" gives "Proyectosandrel").
QString applicationTitleFromPath(const QString &executablePath);

// The executable's file name with its extension: what follows the last "/" of the path.
QString executableFileName(const QString &executablePath);

class Application : public QApplication
{
    Q_OBJECT

public:
    // Built from the program's name alone: the command line, Qt's own options included, is ignored.
    // `separators` are the ones the module start read.
    Application(const char *programName, const Separators &separators);
    ~Application() override;

    static Application *instance();
    // The title worked out from the executable's file name when the application object was made: the
    // error display's caption.
    static QString title();
    // The executable's file name: the math-error report's caption.
    static QString fileName();

    // Makes a window owned by the application object. The first one becomes the main window.
    // `pointer` is the program-wide pointer to the window: null until the window is built, and left
    // null when its construction fails. A window with a parent stacks over it and has no task-bar
    // entry of its own.
    template<class Form> void createForm(Form *&pointer, QWidget *parent = nullptr)
    {
        pointer = nullptr;
        auto form = std::make_unique<Form>(parent);
        pointer = form.get();
        if (m_mainForm == nullptr)
            setMainForm(pointer);
        m_forms.push_back(std::move(form));
    }
    // Closing the main window by any route ends the event loop with exit code 0.
    void setMainForm(QWidget *form) { m_mainForm = form; }
    // Shows the main window and runs the event loop until the main window closes.
    int run();

    bool notify(QObject *receiver, QEvent *event) override;

    // Hands an error caught at a handler's boundary to the guard of the dispatch that runs it.
    void holdError(std::exception_ptr error);

    // The separators in force: the program's one copy, read at start and replaced on each change of the
    // user's regional settings.
    const Separators &separators() const { return m_separators; }
    // Puts new separators in force and hands them to everything that writes numbers.
    void replaceSeparators(const Separators &separators);

signals:
    void separatorsChanged(const sandrel::Separators &separators);

protected:
    bool event(QEvent *event) override;

private:
    std::vector<std::unique_ptr<QWidget>> m_forms;
    QPointer<QWidget> m_mainForm;
    QString m_title;
    Separators m_separators;
    int m_dispatchDepth = 0;
    std::exception_ptr m_heldError;
    int m_heldErrorDepth = 0;
};

// Runs one of the program's handlers. An error it raises skips the rest of the handler and is shown
// by the error display once the event that reached the handler has been dispatched; outside any
// dispatch (a window's creation handler at start) it is shown at once.
//
// Qt Widgets is built without exception support, so an exception must never travel through its
// frames: every entry from Qt into the program's code goes through here.
void runGuarded(const std::function<void()> &handler);

} // namespace sandrel::ui
