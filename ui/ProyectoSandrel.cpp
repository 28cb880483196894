// The entry point: module start, the two windows in their order, the event loop, and exit code 0.
#include "UnidadAcercaDe.h"
#include "UnidadSandrel.h"
#include "application.h"
#include "errordisplay.h"
#include "startup.h"

int main(int, char *argv[])
{
    const sandrel::Separators separators = sandrel::ui::startModule();
    sandrel::ui::Application application(argv[0], separators);
    sandrel::ui::setUpApplication();
    try {
        application.createForm(FormSandrel);
        application.createForm(FormAcercaDe, FormSandrel);
        application.run();
    } catch (const std::exception &) {
        sandrel::ui::showErrorDisplay(std::current_exception(), application.title());
    }
    // Whatever happened, the program ends normally.
    return 0;
}
