// Decimal numbers in files are read and written with the C locale's rules,
// whatever locale the host process has set: a comma-decimal host must not
// change a byte of a pattern or knob file.
#pragma once

#include <cstddef>

// Writes value with six decimals, as "%f" does in the C locale. Returns the
// number of characters (without the terminator), or -1 when it does not fit.
int formatCFloat(char* out, size_t size, double value);

// Reads a decimal number at the start of text after blanks and tabs, like
// atof in the C locale (optional sign, digits, point, exponent). Returns
// false and leaves value alone when text does not start with a number; end
// (when given) receives the first character after it.
bool parseCFloat(const char* text, double& value, const char** end = nullptr);
