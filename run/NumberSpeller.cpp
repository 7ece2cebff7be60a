/*
 * Spells integers as words through ICU, loading that library at run time instead of linking it.
 * Opening a speller and listing the languages both start from one shared table of function
 * pointers, filled on first use, and both accept a formatter only if its rules belong to the
 * language asked for. Spelling then formats the number in UTF-16, keeps the letters, normalizes
 * them by way of UTF-8 and returns code points. Each speller shares ownership of the table,
 * because closing its formatter needs it.
 */
#include "NumberSpeller.h"

#include <dlfcn.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <utf8proc.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "ConsoleText.h"
#include "Letters.h"

namespace {

// Two steps are needed because # does not expand its argument. ICU's headers may define unum_open
// as a macro for a versioned symbol; SPELLER_TEXT(unum_open) would give the plain name, while
// SPELLER_NAME expands it first and gives the name dlsym must look up.
#define SPELLER_TEXT(x) #x
#define SPELLER_NAME(x) SPELLER_TEXT(x)

// The ICU the program was built with: its symbols carry the major version.
constexpr const char* kLibrary = "libicui18n.so." SPELLER_NAME(U_ICU_VERSION_MAJOR_NUM);
// Counted in UTF-16 units, not characters. A longer name makes the format call fail, so Spell
// returns nothing instead of a cut-off word.
constexpr int kMostName = 1024;

// Whether rules found for `actual` are those of `requested` or of a language
// it belongs to ("pt" for "pt_BR"), not a fallback.
bool Covers(std::string_view actual, std::string_view requested) {
    // A prefix alone is not enough: "fi" starts "fil" but is another language, and the separator
    // test rejects it because the next character is 'l'. Equal sizes are tested first, which keeps
    // the index inside `requested`.
    if (actual.empty() || actual == "root" || !requested.starts_with(actual)) return false;
    return requested.size() == actual.size() || requested[actual.size()] == '_' || requested[actual.size()] == '-' ||
           requested[actual.size()] == '@';
}

}  // namespace

struct NumberSpeller::Library {
    // decltype does not evaluate its operand, so these fields take their exact types from ICU's
    // headers without creating a link-time reference to the functions.
    void* handle = nullptr;
    decltype(&unum_open) open = nullptr;
    decltype(&unum_close) close = nullptr;
    decltype(&unum_formatInt64) format = nullptr;
    decltype(&unum_getLocaleByType) localeOf = nullptr;
    decltype(&uloc_countAvailable) countLocales = nullptr;
    decltype(&uloc_getAvailable) locale = nullptr;
    decltype(&u_errorName) errorName = nullptr;

    // Never unloaded: ICU keeps caches in its own statics, which unloading
    // would strand (LeakSanitizer reports them at exit), and the process
    // loads it at most once.

    // The library, loaded once; null with `error` set when it cannot be.
    static std::shared_ptr<Library> Get(std::string& error) {
        static std::mutex mutex;
        static std::shared_ptr<Library> loaded;
        static std::string why;
        const std::lock_guard lock(mutex);
        // The first attempt settles the outcome for the whole process: a failure leaves `why`
        // non-empty and is reported again without another try. Hence `why` must never stay empty
        // after a failure, which is why a null dlerror() falls back to the library name.
        if (!loaded && why.empty()) {
            auto library = std::make_shared<Library>();
            library->handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
            if (!library->handle) {
                const char* text = dlerror();
                why = text ? text : kLibrary;
            } else if (library->Bind(library->open, SPELLER_NAME(unum_open)) &&
                       library->Bind(library->close, SPELLER_NAME(unum_close)) &&
                       library->Bind(library->format, SPELLER_NAME(unum_formatInt64)) &&
                       library->Bind(library->localeOf, SPELLER_NAME(unum_getLocaleByType)) &&
                       library->Bind(library->countLocales, SPELLER_NAME(uloc_countAvailable)) &&
                       library->Bind(library->locale, SPELLER_NAME(uloc_getAvailable)) &&
                       library->Bind(library->errorName, SPELLER_NAME(u_errorName))) {
                // Published only once every function is bound, so callers never see a table with
                // null entries.
                loaded = std::move(library);
            } else {
                why = std::string(kLibrary) + ": a function is missing";
            }
        }
        // On success this clears whatever the caller's string held.
        error = why;
        return loaded;
    }

    template <typename Function>
    bool Bind(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }
};

NumberSpeller::NumberSpeller(std::shared_ptr<Library> library, void* format)
    : library_(std::move(library)), format_(format) {}

// The body runs before the members are destroyed, so the function table is still there for this
// call.
NumberSpeller::~NumberSpeller() { library_->close(static_cast<UNumberFormat*>(format_)); }

std::unique_ptr<NumberSpeller> NumberSpeller::Open(const std::string& locale, std::string& error) {
    std::shared_ptr<Library> library = Library::Get(error);
    if (!library) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = library->open(UNUM_SPELLOUT, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status) || !format) {
        error = library->errorName(status);
        return nullptr;
    }
    // ICU falls back to the default locale's rules, or the root's, for a
    // language it has none for: the rules found must be the language's own.
    status = U_ZERO_ERROR;
    const char* actual = library->localeOf(format, ULOC_ACTUAL_LOCALE, &status);
    if (U_FAILURE(status) || !actual || !Covers(actual, locale)) {
        // No speller owns the formatter yet, so it has to be closed by hand on this path.
        library->close(format);
        error = console_text::Tr("no spell-out rules");
        return nullptr;
    }
    return std::unique_ptr<NumberSpeller>(new NumberSpeller(std::move(library), format));
}

std::vector<std::string> NumberSpeller::Languages(std::string& error) {
    std::vector<std::string> languages;
    std::shared_ptr<Library> library = Library::Get(error);
    if (!library) return languages;
    const int count = library->countLocales();
    for (int i = 0; i < count; ++i) {
        const char* locale = library->locale(i);
        UErrorCode status = U_ZERO_ERROR;
        UNumberFormat* format = library->open(UNUM_SPELLOUT, nullptr, 0, locale, nullptr, &status);
        if (U_FAILURE(status) || !format) continue;
        status = U_ZERO_ERROR;
        const char* actual = library->localeOf(format, ULOC_ACTUAL_LOCALE, &status);
        // The same test as in Open, so regional locales served by their language's rules are
        // listed too. A locale that fails is passed over without setting `error`.
        if (U_SUCCESS(status) && actual && Covers(actual, locale)) languages.emplace_back(locale);
        library->close(format);
    }
    return languages;
}

std::optional<std::u32string> NumberSpeller::Spell(std::int64_t number, bool foldAccents) const {
    UChar name[kMostName];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        library_->format(static_cast<const UNumberFormat*>(format_), number, name, kMostName, nullptr, &status);
    if (U_FAILURE(status) || length <= 0 || length > kMostName) return std::nullopt;
    // UTF-16 to code points, the letters only.
    std::vector<utf8proc_int32_t> letters;
    for (int32_t i = 0; i < length; ++i) {
        utf8proc_int32_t c = name[i];
        // Joins a surrogate pair: D835 DC00 gives 0x10000 + (0x35 << 10) + 0 = 0x1D400. The
        // increment steps over the second half, and the length check keeps that read within the
        // name.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) c = 0x10000 + ((c - 0xD800) << 10) + (name[++i] - 0xDC00);
        if (Letters::IsLetter(static_cast<char32_t>(c))) letters.push_back(c);
    }
    // Normalized through UTF-8, as utf8proc works.
    std::string bytes;
    for (const utf8proc_int32_t c : letters) {
        utf8proc_uint8_t buffer[4];
        bytes.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(utf8proc_encode_char(c, buffer)));
    }
    // STRIPMARK drops combining marks after decomposition, so "é" becomes "e"; without it COMPOSE
    // yields "é" as one code point.
    const int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE | (foldAccents ? UTF8PROC_STRIPMARK : 0);
    utf8proc_uint8_t* normal = nullptr;
    const utf8proc_ssize_t size = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data()),
                                               static_cast<utf8proc_ssize_t>(bytes.size()), &normal,
                                               static_cast<utf8proc_option_t>(options));
    // On an error utf8proc hands back no buffer, so there is nothing to free here; otherwise the
    // result is malloc'ed and is freed below.
    if (size < 0) return std::nullopt;
    std::u32string word;
    for (utf8proc_ssize_t at = 0; at < size;) {
        utf8proc_int32_t c = 0;
        at += utf8proc_iterate(normal + at, size - at, &c);
        // Tested again because normalization can change the code points that passed the first
        // filter.
        if (Letters::IsLetter(static_cast<char32_t>(c))) word += static_cast<char32_t>(c);
    }
    std::free(normal);
    // A name without a single letter counts as a failure, so callers never receive an empty word.
    if (word.empty()) return std::nullopt;
    return word;
}
