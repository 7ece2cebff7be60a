#include "ConsoleText.h"

#include <libintl.h>

#include <cstdarg>
#include <cstdio>

namespace console_text {
namespace {

void (*preparation)() = nullptr;

}  // namespace

void Prepare() {
    if (preparation) preparation();
}

void SetPreparation(void (*prepare)()) { preparation = prepare; }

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
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

}  // namespace console_text
