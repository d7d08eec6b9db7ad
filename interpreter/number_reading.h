// A number as the readers of texts see it: what atoi and atof read from the
// text that the arithmetic evaluator writes for a value. The evaluator hands
// a value it holds as a number to the built-ins and the comparisons in this
// form, without writing its text and parsing it again; a value that is a
// text is read when it is asked for, exactly as before.
//
// Private to the interpreter.
#pragma once

#include <optional>
#include <utility>

#include "foundation/numbers.h"
#include "platform/text.h"

namespace wc::interp {

class NumberReading {
public:
    // A value held as a number: what the readers take from its written text.
    NumberReading(int asInt, double asReal) : asInt_(asInt), asReal_(asReal) {}
    // A value that is a text (the callers of the function bodies give texts).
    NumberReading(Text text) : text_(std::move(text)) {}
    NumberReading(const char16_t* text) : NumberReading(Text(text)) {}

    int AsInt() const { return text_ ? TextToInt(*text_) : asInt_; }
    double AsReal() const { return text_ ? TextToDouble(*text_) : asReal_; }

private:
    int asInt_ = 0;
    double asReal_ = 0.0;
    // Made only for a value that is a text: a number, the common reading,
    // then costs no text to make and to destroy.
    std::optional<Text> text_;
};

}  // namespace wc::interp
