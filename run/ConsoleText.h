#pragma once

#include <string>

// The console solver's own messages in the user's language, looked up in its
// gettext catalogue. The program sets up the locale and binds the catalogue in
// the preparation it hands over, run before the first look-up, so a solver
// that prints no message never pays for it.
namespace console_text {

inline constexpr const char* kDomain = "cryptarithm-solve";

// Marks a message for the catalogue where it is only named; Tr looks it up.
constexpr const char* TrLater(const char* english) { return english; }

void SetPreparation(void (*prepare)());
// Sets up the locale and binds the catalogue: found relative to the running
// program (`fromProgramDir`, e.g. ../share/locale), so an installation under
// any prefix and the build tree find their own; `installedDir` when the
// program's path cannot be read.
void UseCatalogue(const char* installedDir, const char* fromProgramDir);
// Runs the preparation now: before threads start that may look messages up.
void Prepare();
const char* Tr(const char* english);
const char* TrPlural(const char* one, const char* many, unsigned long n);
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace console_text
