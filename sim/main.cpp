// tw-dongle-sim: the virtual dongle as a daemon (serve) and its control client (ctl).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/hid/SimSocketBus.h"
#include "platform/sys/IClock.h"
#include "sim/MappedImage.h"
#include "sim/SimBus.h"
#include "sim/SimClientFile.h"
#include "sim/SimControl.h"
#include "sim/SimServer.h"

namespace {

using namespace tw::sim;

constexpr const char* kUsage =
    "usage:\n"
    "  tw-dongle-sim serve --socket PATH --state DIR [--interface 2.1|2.0|1.4|1.0]...\n"
    "      one dongle per --interface (2.1 when none is given); DIR keeps each dongle's flash and EEPROM\n"
    "      as dongleN.flash and dongleN.eeprom, created with a factory image when absent, and its clients\n"
    "      and pairings as dongleN.clients\n"
    "  tw-dongle-sim ctl --socket PATH [-d N] COMMAND (ctl --socket PATH help lists the commands)\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// The state folder, removed again at the end of a start that failed when this start made it (and left it
// empty).
struct MadeFolder {
    std::string path;
    bool keep = false;
    ~MadeFolder() {
        if (!keep && !path.empty()) ::rmdir(path.c_str());
    }
};

int serve(const std::vector<std::string>& args) {
    std::string socket;
    std::string state;
    std::vector<InterfaceVersion> versions;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--socket" && hasValue) {
            socket = args[++i];
        } else if (args[i] == "--state" && hasValue) {
            state = args[++i];
        } else if (args[i] == "--interface" && hasValue) {
            const auto version = parseVersionName(args[++i]);
            if (!version) return usage();
            versions.push_back(*version);
        } else {
            return usage();
        }
    }
    if (socket.empty() || state.empty()) return usage();
    if (versions.empty()) versions.push_back(InterfaceVersion::V21);
    MadeFolder madeState;
    if (::mkdir(state.c_str(), 0700) == 0) {
        madeState.path = state;
    } else if (errno != EEXIST) {
        std::cerr << "tw-dongle-sim: " << state << ": " << std::strerror(errno) << "\n";
        return 1;
    }

    // Signals are taken by this thread alone, with sigwait, once the server runs.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    tw::sys::IClock& clock = tw::sys::processClock();
    // Before the bus: the modules' listeners write to these files until the dongles are gone.
    std::vector<std::unique_ptr<SimClientFile>> clientFiles;
    SimBus bus(clock);
    std::vector<std::unique_ptr<MappedImage>> images;
    for (std::size_t n = 0; n < versions.size(); ++n) {
        DongleOptions options;
        options.version = versions[n];
        options.address[0] = static_cast<std::uint8_t>(options.address[0] + n);
        bool flashCreated = false;
        bool eepromCreated = false;
        std::string error;
        const std::string base = state + "/dongle" + std::to_string(n);
        // Half a pair would have to be made afresh together with the other half: refuse, so a kept flash
        // image (the user's settings on the dongle) is never overwritten.
        // A start killed between committing a new pair's EEPROM and its flash leaves the EEPROM alone beside
        // the flash's unfinished image. That pair was never served: it is made afresh.
        if (!std::filesystem::exists(base + ".flash") && std::filesystem::exists(base + ".flash.new")) {
            std::filesystem::remove(base + ".eeprom");
        }
        const bool flashKept = std::filesystem::exists(base + ".flash");
        if (flashKept != std::filesystem::exists(base + ".eeprom")) {
            std::cerr << "tw-dongle-sim: " << base << (flashKept ? ".eeprom" : ".flash") << " is missing beside "
                      << base << (flashKept ? ".flash" : ".eeprom") << "; remove both (and " << base
                      << ".clients) to start that dongle afresh\n";
            return 1;
        }
        auto flash = MappedImage::open(base + ".flash", SimFlash::kSize, flashCreated, error);
        auto eeprom = flash ? MappedImage::open(base + ".eeprom", options.eepromSize, eepromCreated, error) : nullptr;
        if (!flash || !eeprom) {
            std::cerr << "tw-dongle-sim: " << error << "\n";
            return 1;
        }
        options.flashStorage = flash->bytes();
        options.eepromStorage = eeprom->bytes();
        // A new pair of images gets the factory contents.
        options.formatStorage = flashCreated && eepromCreated;
        SimModule& module = bus.addDongle(options).module();
        // The flash is committed last, so a kill between the two is recognisable by its unfinished image.
        images.push_back(std::move(eeprom));
        images.push_back(std::move(flash));

        // A clients file that cannot be read costs the pairings only, never the images or the start.
        auto clients = std::make_unique<SimClientFile>(base + ".clients");
        std::string report;
        module.restoreKeptState(clients->load(report));
        if (!report.empty()) std::cerr << "tw-dongle-sim: " << report << "\n";
        module.onKeptStateChange([&module, file = clients.get()] {
            std::string saveError;
            if (!file->save(module.keptState(), saveError)) std::cerr << "tw-dongle-sim: " << saveError << "\n";
        });
        clientFiles.push_back(std::move(clients));
    }

    SimControl control(bus, clock);
    SimServer server(bus, control);
    std::string error;
    if (!server.listen(socket, error)) {
        std::cerr << "tw-dongle-sim: " << error << "\n";
        return 1;
    }
    // Only a start that serves keeps what it made, and only whole images.
    for (auto& image : images) {
        if (!image->commit(error)) {
            std::cerr << "tw-dongle-sim: " << error << "\n";
            server.stop();
            return 1;
        }
    }
    madeState.keep = true;
    std::cerr << "tw-dongle-sim: " << versions.size() << " virtual dongle(s) on " << socket << "\n";
    std::thread serving([&server] { server.serve(); });
    int received = 0;
    sigwait(&signals, &received);
    // Pulling the dongles out ends the reads that connections are waiting in, so the server stops at once.
    for (std::size_t i = 0; i < bus.dongleCount(); ++i) bus.dongle(i).unplug();
    server.stop();
    serving.join();
    for (auto& image : images) image->sync();
    return 0;
}

int ctl(const std::vector<std::string>& args) {
    std::string socket;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--socket" && i + 1 < args.size())
            socket = args[++i];
        else
            rest.push_back(args[i]);
    }
    // The command list needs no daemon.
    const std::size_t first = rest.size() >= 2 && rest[0] == "-d" ? 2 : 0;
    if (rest.size() > first && rest[first] == "help") {
        std::cout << SimControl::usage();
        return 0;
    }
    if (socket.empty()) return usage();
    tw::hid::SimSocketBus bus(socket);
    std::string text;
    const int status = bus.control(rest, text);
    if (status < 0) {
        std::cerr << "tw-dongle-sim: no daemon answers on " << socket << "\n";
        return 1;
    }
    (status == 0 ? std::cout : std::cerr) << text;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "serve") return serve(args);
    if (command == "ctl") return ctl(args);
    if (command == "help" || command == "--help") {
        std::cout << kUsage;
        return 0;
    }
    return usage();
}
