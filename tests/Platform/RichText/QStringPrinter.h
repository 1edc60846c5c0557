#pragma once

#include <QString>

#include <ostream>

// Failure messages show texts as UTF-8 instead of code-unit dumps.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
