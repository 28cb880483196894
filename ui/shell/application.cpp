#include "application.h"

#include "errordisplay.h"
#include "startup.h"

#include <QCloseEvent>

namespace sandrel::ui {
namespace {

// QApplication keeps references to both for its whole life.
int g_argc = 1;
char *g_argv[2] = {nullptr, nullptr};

char **programArguments(const char *programName)
{
    static std::string name;
    name = (programName != nullptr && *programName != '\0') ? programName : "ProyectoSandrel";
    g_argv[0] = name.data();
    return g_argv;
}

} // namespace

QString applicationTitleFromPath(const QString &executablePath)
{
    QString title = executableFileName(executablePath);
    const qsizetype stop = title.indexOf(QLatin1Char('.'));
    if (stop >= 0)
        title.truncate(stop);
    if (title.size() > 1)
        title = title.left(1) + title.mid(1).toLower();
    return title;
}

QString executableFileName(const QString &executablePath)
{
    return executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
}

Application::Application(const char *programName, const Separators &separators)
    : QApplication(g_argc, programArguments(programName)), m_separators(separators)
{
    m_title = applicationTitleFromPath(applicationFilePath());
    // The name the desktop matches the windows with (the class of their WM_CLASS, the desktop entry's
    // StartupWMClass): the executable's own, also when the program is started through a link.
    setApplicationName(executableFileName(applicationFilePath()));
    // The main window's close ends the loop; a hidden About window must not keep it running, and
    // a box shown after the main window has gone must not end it early.
    setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    // The last created first: the About window, then the main window.
    while (!m_forms.empty())
        m_forms.pop_back();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QString Application::title()
{
    const Application *application = instance();
    return application != nullptr ? application->m_title : QString();
}

QString Application::fileName()
{
    return executableFileName(applicationFilePath());
}

int Application::run()
{
    if (m_mainForm == nullptr)
        return 0;
    m_mainForm->show();
    return exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    const bool isMainFormClose = event->type() == QEvent::Close && receiver == m_mainForm;
    ++m_dispatchDepth;
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        holdError(std::current_exception());
    }
    --m_dispatchDepth;
    // Shown by the dispatch that reached the failing handler, once Qt has finished with its event.
    if (m_heldError && m_dispatchDepth < m_heldErrorDepth)
        showErrorDisplay(std::exchange(m_heldError, nullptr), m_title);
    if (isMainFormClose && event->isAccepted())
        exit(0);
    return handled;
}

void Application::holdError(std::exception_ptr error)
{
    if (m_dispatchDepth > 0) {
        // An earlier error of the same dispatch has not been shown yet; the first one wins.
        if (!m_heldError) {
            m_heldError = std::move(error);
            m_heldErrorDepth = m_dispatchDepth;
        }
        return;
    }
    showErrorDisplay(std::move(error), m_title);
}

bool Application::event(QEvent *event)
{
    // What the desktop sends when the user's regional settings change.
    if (event->type() == QEvent::LocaleChange)
        runGuarded([this] { replaceSeparators(LoadSeparators()); });
    return QApplication::event(event);
}

void Application::replaceSeparators(const Separators &separators)
{
    m_separators = separators;
    emit separatorsChanged(m_separators);
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &) {
        if (Application *application = Application::instance())
            application->holdError(std::current_exception());
        else
            showErrorDisplay(std::current_exception(), QString());
    }
}

} // namespace sandrel::ui
