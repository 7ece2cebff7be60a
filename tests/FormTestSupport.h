#pragma once

// Small helpers the window tests share.

#include <QString>

#include "TForm1.h"
#include "TranscriptBox.h"

inline void SetWords(TForm1& form, const QString& a, const QString& b, const QString& c) {
    form.Edit1->setText(a);
    form.Edit2->setText(b);
    form.Edit3->setText(c);
}

// The run has ended and its last transcript line has reached the box.
inline bool RunFinished(const TForm1& form) {
    const QString last = form.Memo1->lastLine();
    return !form.Timer1->isActive() && (last.startsWith(QStringLiteral("  ")) || last == QStringLiteral(" пусто... "));
}
