// cryptarithm: the program's window.
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConsoleText.h"
#include "GeneralWindow.h"
#include "RussianQtTranslator.h"
#include "ScreenFit.h"
#include "TForm1.h"

namespace {

using console_text::Tr;

// The help and the no-display line speak the user's language, from the
// catalogue the console solver installs; the window itself is Russian.
constexpr const char* kHelp = console_text::TrLater(
    "usage: cryptarithm [-h | -V]\n"
    "   or: cryptarithm --general [[--] PUZZLE]\n"
    "Opens the window that solves letter-arithmetic puzzles; cryptarithm-solve\n"
    "solves them in a terminal. Qt's own options (-platform, -style...) are passed\n"
    "to Qt.\n"
    "\n"
    "  -g, --general [PUZZLE]\n"
    "                 open the window for general puzzles instead, with PUZZLE\n"
    "                 in its line (Ctrl+G opens it from the first window too)\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the name and version and exit\n");

constexpr const char* kVersion = "cryptarithm " CRYPTARITHM_VERSION "\n";

// The sizes of the theme's icons offered beside the 32 x 32 image of the
// window, for docks and task switchers that show larger ones.
constexpr int kLargerIconSizes[] = {48, 64, 128, 256};

// --help and --version are answered before the application object exists, so
// they need no display; every other argument is left to Qt.
std::optional<int> AnswerInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        const char* text = nullptr;
        if (argument == "-h" || argument == "--help") text = Tr(kHelp);
        if (argument == "-V" || argument == "--version") text = kVersion;
        if (text) {
            std::fputs(text, stdout);
            return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
        }
    }
    return std::nullopt;
}

// Qt aborts, core dump and all, when it finds no display; with none named
// and no platform chosen, the program says so and how to get one instead.
bool NoDisplayNamed(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-platform" || argument == "--platform") return false;
    }
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return false;
    }
    return true;
}

QIcon WindowIcon() {
    QIcon icon(QStringLiteral(":/cryptarithm.xpm"));
    for (const int size : kLargerIconSizes) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

// The application object, made a second time at a lower scale factor where
// the one asked for would make the window larger than its screen
// (QT_SCALE_FACTOR=2 on 800 x 600). Qt reads the factor only when made.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    // Qt takes its own options out of argv, so the second one gets a copy.
    static std::vector<std::string> given(argv, argv + argc);
    auto app = std::make_unique<QApplication>(argc, argv);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double asked = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    if (!screen || asked <= 0) return app;
    const double fitting = ScreenFit::FittingFactor(TForm1::kDesignedFrame.size(), *screen, asked);
    if (fitting >= asked) return app;
    app.reset();
    qputenv("QT_SCALE_FACTOR", QByteArray::number(fitting));
    static std::vector<char*> again;
    for (std::string& argument : given) again.push_back(argument.data());
    again.push_back(nullptr);
    static int count = static_cast<int>(given.size());
    return std::make_unique<QApplication>(count, again.data());
}

}  // namespace

int main(int argc, char** argv) {
    console_text::SetPreparation(
        [] { console_text::UseCatalogue(CRYPTARITHM_LOCALEDIR, CRYPTARITHM_LOCALEDIR_FROM_BINDIR); });
    if (const std::optional<int> status = AnswerInformationOption(argc, argv)) return *status;
    if (NoDisplayNamed(argc, argv)) {
        std::fputs(Tr("cryptarithm: no display to open the window on (DISPLAY is not set); "
                      "to run it on a virtual one: xvfb-run -a cryptarithm\n"),
                   stderr);
        return EXIT_FAILURE;
    }

    const std::unique_ptr<QApplication> app = MakeApplication(argc, argv);
    // The X11 class of the window, which the desktop entry's StartupWMClass
    // names, so docks pair the window with its launcher.
    QApplication::setApplicationName(QStringLiteral("cryptarithm"));
    // The taskbar takes the title and the icon from the desktop entry, found by
    // the application id; a display name would be appended to the window caption.
    QApplication::setDesktopFileName(QStringLiteral("org.cryptarithm.Cryptarithm"));
    const QIcon icon = WindowIcon();
    QApplication::setWindowIcon(icon);
    RussianQtTranslator translator;
    QApplication::installTranslator(&translator);

    // --general [PUZZLE] opens the general window alone; Qt has taken its own options.
    // "--" ends the options: a puzzle after it may start with '-'.
    const QStringList arguments = QApplication::arguments();
    const qsizetype optionsEnd = arguments.indexOf(QStringLiteral("--"));
    const QStringList options = optionsEnd < 0 ? arguments : arguments.first(optionsEnd);
    const qsizetype general = std::max(options.indexOf(QStringLiteral("--general")), options.indexOf(QStringLiteral("-g")));
    if (general > 0) {
        QString puzzle;
        if (general + 1 < options.size() && !options.at(general + 1).startsWith(u'-')) {
            puzzle = options.at(general + 1);
        } else if (optionsEnd >= 0 && optionsEnd + 1 < arguments.size()) {
            puzzle = arguments.at(optionsEnd + 1);
        }
        GeneralWindow::Open(puzzle);
        return QApplication::exec();
    }

    TForm1 form;
    form.setWindowIcon(icon);
    form.show();
    return QApplication::exec();
}
