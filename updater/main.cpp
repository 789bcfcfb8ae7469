#include <QApplication>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "lib/base/CLog.h"
#include "lib/base/LangLibrary.h"
#include "lib/device/TWDevice.h"
#include "platform/sys/IClock.h"
#include "platform/sys/IRandomSource.h"
#include "updater/core/UpdateImage.h"
#include "updater/core/UpdaterController.h"
#include "updater/view/ConsoleView.h"
#include "updater/view/UpdaterWindow.h"

using namespace tw::updater;

namespace {

int runConsole(const UpdaterTexts& texts, const std::filesystem::path& folder) {
    ConsoleView view(stdout, stderr, stdin);
    UpdaterController controller(view, texts, folder);
    controller.open();
    std::printf("%s\n", controller.caption().c_str());
    UpdateJob job;
    if (controller.prepareStart(job) != UpdaterController::StartResult::Run) return 1;
    UpdateProcedure procedure(CTWDevice::GetInstance(), CUpdateImage::getInstance(), tw::sys::processClock(),
                              tw::sys::systemRandom(), view, texts);
    return procedure.run(job) ? 0 : 1;
}

int runWindow(int argc, char** argv, const UpdaterTexts& texts, const std::filesystem::path& folder) {
    QApplication app(argc, argv);
    UpdaterWindow window;
    UpdaterController controller(window, texts, folder);
    UpdateProcedure procedure(CTWDevice::GetInstance(), CUpdateImage::getInstance(), tw::sys::processClock(),
                              tw::sys::systemRandom(), window, texts);
    window.show();
    window.openUpdater(controller, procedure);
    return window.exec() == QDialog::Accepted ? 0 : 1;
}

}  // namespace

// Tarnwick_Update [--console]: brings the first dongle up to the update package beside the program.
int main(int argc, char** argv) {
    CLog::setProgramKind(CLog::ProgramKind::Updater);
    // The library's trace lines stay out of the update's own log.
    CLog::getInstance().setFilter(CLog::kError);
    const bool console = argc == 2 && std::strcmp(argv[1], "--console") == 0;
    if (argc > 1 && !console) {
        std::cerr << "usage: Tarnwick_Update [--console]\n";
        return 2;
    }
    const std::filesystem::path folder = programFolder();
    UpdaterTexts texts;
    texts.setKorean(systemLanguageIsKorean());
    if (!texts.load(folder)) {
        std::cerr << "Failed to load language library Updater.lng.\n";
        return kExitStartupFailed;
    }
    return console ? runConsole(texts, folder) : runWindow(argc, argv, texts, folder);
}
