#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Number names in a language, from ICU's rule-based spell-out. ICU is loaded
// only when a speller is opened, so the console's other runs start without
// it (linked in, it costs every start about 2 ms of processor time).
class NumberSpeller {
public:
    ~NumberSpeller();
    NumberSpeller(const NumberSpeller&) = delete;
    NumberSpeller& operator=(const NumberSpeller&) = delete;

    // A speller for `locale` ("en", "fr", "pt_BR"), or null with `error`
    // saying why: ICU missing, or no spell-out rules for that language.
    static std::unique_ptr<NumberSpeller> Open(const std::string& locale, std::string& error);

    // The locales ICU spells out, or an empty list with `error` set.
    static std::vector<std::string> Languages(std::string& error);

    // The name of `number` as a puzzle word: the letters alone (spaces,
    // hyphens, soft hyphens and other signs dropped), accents and case as
    // the language writes them unless `foldAccents`; NFC.
    std::optional<std::u32string> Spell(std::int64_t number, bool foldAccents) const;

private:
    struct Library;
    NumberSpeller(std::shared_ptr<Library> library, void* format);

    std::shared_ptr<Library> library_;
    void* format_;
};
