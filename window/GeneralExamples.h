#pragma once

#include <QtGlobal>

#include <vector>

// A puzzle the general window's examples menu fills in, with its settings.
struct GeneralExample {
    const char* title;   // untranslated, in the GeneralWindow context
    const char* puzzle;  // UTF-8
    int base;
    bool leadingZeros;
};

// The examples in the order the menu lists them.
const std::vector<GeneralExample>& GeneralExamples();
