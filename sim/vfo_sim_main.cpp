// vfo-sim: a simulated DDS-VFO on a pseudo-terminal, to try the control
// program without hardware. Prints one line per frame it receives.

#include "res/Version.h"
#include "sim/DescribeFrame.h"
#include "sim/PtyVfo.h"
#include "sim/VfoModel.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage: vfo-sim [options]\n"
    "\n"
    "Pretends to be a DDS-VFO on a pseudo-terminal (57 600 baud 8N1), so the\n"
    "control program can be tried without hardware. It prints the device it\n"
    "serves, then one line for every command it receives, and answers the\n"
    "\"Read from VFO\" request with its 64-byte memory image.\n"
    "\n"
    "Options:\n"
    "  --link PATH   also make PATH a symbolic link to the device, so it has a\n"
    "                name that stays the same from run to run (an older link\n"
    "                there is replaced; it is removed again at exit)\n"
    "  --image FILE  keep the VFO's memory in FILE (64 bytes, in the order of\n"
    "                the memory-read reply; not a .vfo data file): loaded at\n"
    "                start if it exists, saved after every memory write and at\n"
    "                exit, so the next run resumes where this one stopped\n"
    "  --pace        send the reply one byte at a time, as fast as a real\n"
    "                57 600 baud line would (about 11 ms for 64 bytes)\n"
    "  --short N     answer a memory read with only the first N bytes (0..64),\n"
    "                like a VFO whose reply breaks off\n"
    "  --silent      never answer a memory read\n"
    "  --garbage     answer a memory read with 64 bytes that are not the image\n"
    "  --quiet       print only the device line, not every command\n"
    "  --help        show this text\n"
    "  --version     show the version\n"
    "\n"
    "Without --image the VFO starts unprogrammed: every correction 0 and set\n"
    "to add, minimum 10000 Hz, maximum 10000000 Hz, PTT high, clock trim 128.\n"
    "\n"
    "Example: start the simulator with a fixed name\n"
    "\n"
    "  vfo-sim --link /tmp/vfo --image ~/vfo-eeprom.bin\n"
    "\n"
    "then point the program's COM1 at it in ~/.config/ZORVAN_DDS/vfocontrol.conf:\n"
    "\n"
    "  [Ports]\n"
    "  COM1=/tmp/vfo\n"
    "\n"
    "start the control program and choose COM1. Stop the simulator with Ctrl+C.\n";

int g_signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int) {
    // Only wake the main thread; it does the work.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

struct Options {
    std::string link;
    std::string image;
    bool pace = false;
    bool quiet = false;
    vfosim::ReplyMode reply = vfosim::ReplyMode::kNormal;
    std::size_t shortCount = 0;
};

[[noreturn]] void Usage(const std::string& complaint) {
    std::fprintf(stderr, "vfo-sim: %s\nTry 'vfo-sim --help'.\n", complaint.c_str());
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (arg == "--version") {
            std::printf("vfo-sim %s\n", kVfoVersion);
            std::exit(0);
        } else if (arg == "--link") {
            options.link = value();
        } else if (arg == "--image") {
            options.image = value();
        } else if (arg == "--pace") {
            options.pace = true;
        } else if (arg == "--short") {
            const std::string text = value();
            char* end = nullptr;
            const unsigned long count = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || text[0] == '-' || count > vfosim::kImageSize) {
                Usage("--short takes a number from 0 to 64, not '" + text + "'");
            }
            options.reply = vfosim::ReplyMode::kShort;
            options.shortCount = count;
        } else if (arg == "--silent") {
            options.reply = vfosim::ReplyMode::kSilent;
        } else if (arg == "--garbage") {
            options.reply = vfosim::ReplyMode::kGarbage;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else {
            Usage("unknown option '" + arg + "'");
        }
    }
    return options;
}

void InstallSignalHandlers() {
    if (::pipe(g_signalPipe) != 0) {
        std::perror("vfo-sim: pipe");
        std::exit(1);
    }
    ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    // A closed terminal or pipe must not kill us before the image is saved.
    ::signal(SIGPIPE, SIG_IGN);
}

void WaitForSignal() {
    char byte = 0;
    while (::read(g_signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    InstallSignalHandlers();

    vfosim::EepromImage image = vfosim::VfoModel::DefaultImage();
    if (!options.image.empty() && FileExists(options.image)) {
        std::string error;
        if (!vfosim::LoadImageFile(options.image, &image, &error)) {
            // Refuse rather than overwrite a file we do not understand.
            std::fprintf(stderr, "vfo-sim: %s\n", error.c_str());
            return 1;
        }
    }

    try {
        vfosim::PtyVfo vfo(image);
        vfo.SetReplyMode(options.reply, options.shortCount);
        vfo.SetPaced(options.pace);

        std::mutex saveMutex;
        const auto save = [&] {
            if (options.image.empty()) return;
            std::lock_guard<std::mutex> lock(saveMutex);
            std::string error;
            if (!vfosim::SaveImageFile(options.image, vfo.Image(), &error)) {
                std::fprintf(stderr, "vfo-sim: %s\n", error.c_str());
            }
        };
        vfo.SetFrameListener(
            [&](const vfosim::Frame& frame, vfosim::FrameEffect effect, const std::string& text) {
                if (effect == vfosim::FrameEffect::kEepromWrite) save();
                if (options.quiet) return;
                std::printf("%-17s  %s\n", vfosim::HexBytes(frame).c_str(), text.c_str());
                std::fflush(stdout);
            });

        if (!options.link.empty()) {
            std::string error;
            if (!vfo.MakeLink(options.link, &error)) {
                std::fprintf(stderr, "vfo-sim: %s\n", error.c_str());
                return 1;
            }
            std::printf("VFO simulator on %s (link %s)\n", vfo.SlavePath().c_str(), options.link.c_str());
        } else {
            std::printf("VFO simulator on %s\n", vfo.SlavePath().c_str());
        }
        std::fflush(stdout);

        WaitForSignal();
        vfo.HangUp();  // no frame can arrive after this point
        save();
        if (!options.quiet) std::printf("stopped\n");
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vfo-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
