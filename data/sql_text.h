// Small helpers for SQL texts that the client builds itself.
#pragma once

#include "platform/text.h"

namespace wc {

// A value for framing between apostrophes: each apostrophe doubled, so the
// value is stored and compared as typed.
Text DoubleApostrophes(const Text& value);

// A name between double quotes, each double quote inside it doubled, so the
// name cannot end the identifier early.
Text QuotedIdentifier(const Text& name);

// True when a name taken from project or server data may stand in SQL as an
// identifier or a "name." prefix: letters A-Z, a-z, digits, "_" and ".".
bool IsSafeIdentifier(const Text& name);

// True when a value may stand in SQL as a number literal: an optional
// sign, digits with at most one decimal point, an optional exponent.
bool IsSqlNumber(const Text& value);

// A value that a number column or a numeric reference puts into SQL: a plain
// number as it is, an empty value as 0, anything else framed as a text with
// its apostrophes doubled, so typed text can never become SQL.
Text SqlNumberOrText(const Text& value);

}  // namespace wc
