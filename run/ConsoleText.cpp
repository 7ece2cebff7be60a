/*
 * Looks messages up through gettext in one fixed domain and formats them. Each look-up first runs
 * Prepare, which calls the function SetPreparation stored, if there is one. Nothing here remembers
 * that it ran, so that function is called again every time.
 */
#include "ConsoleText.h"

#include <libintl.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace console_text {
namespace {

void (*preparation)() = nullptr;

}  // namespace

void Prepare() {
    if (preparation) preparation();
}

void SetPreparation(void (*prepare)()) { preparation = prepare; }

void UseCatalogue(const char* installedDir, const char* fromProgramDir) {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    std::string dir = installedDir;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
    // readlink adds no terminator and cuts a long path silently, so a length that fills the buffer
    // counts as unreadable and installedDir stays.
    if (length > 0 && static_cast<std::size_t>(length) < sizeof self) {
        const std::string_view path(self, static_cast<std::size_t>(length));
        dir = std::string(path.substr(0, path.rfind('/') + 1)) + fromProgramDir;
    }
    bindtextdomain(kDomain, dir.c_str());
    // Transcripts are UTF-8 whatever the locale, and so are the messages.
    bind_textdomain_codeset(kDomain, "UTF-8");
}

const char* Tr(const char* english) {
    Prepare();
    return dgettext(kDomain, english);
}

const char* TrPlural(const char* one, const char* many, unsigned long n) {
    Prepare();
    return dngettext(kDomain, one, many, n);
}

std::string Format(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The first vsnprintf only measures but uses up its argument list, so the second needs a copy.
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace console_text
