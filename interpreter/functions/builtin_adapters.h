// Binds a function body of builtin_functions.h to the evaluator's frame: the
// frame hands over a BuiltinCall, the adapter evaluates the arguments the
// body takes (each as a text or as a number, from left to right, one level
// deeper) and calls the body with their texts, or with their numbers where
// the body takes a NumberReading.
//
// Private to the interpreter's function families.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "interpreter/builtin_call.h"

namespace wc::builtins {

using interp::NumberReading;

// How the frame evaluates one argument.
enum class Arg { Text, Number };

// The type of parameter I of a body.
template <typename Function>
struct BodyParameters;
template <typename Result, typename... Parameters>
struct BodyParameters<Result (*)(Parameters...)> {
    using Types = std::tuple<std::decay_t<Parameters>...>;
};
template <auto Body, std::size_t I>
using BodyParameter = std::tuple_element_t<I, typename BodyParameters<decltype(Body)>::Types>;

// A number argument goes to a body that takes a NumberReading as the number
// the evaluator holds, and to one that takes a text as the text it writes.
template <typename Value>
Value EvaluateArgument(BuiltinCall& call, Arg kind, int index) {
    if constexpr (std::is_same_v<Value, NumberReading>) {
        return call.NumberValue(index);
    } else {
        return kind == Arg::Text ? call.TextArgument(index) : call.NumberArgument(index);
    }
}

template <auto Body, Arg... Kinds, std::size_t... I>
Text CallWithArguments(BuiltinCall& call, std::index_sequence<I...>) {
    static_assert(((!std::is_same_v<BodyParameter<Body, I>, NumberReading> || Kinds == Arg::Number) && ...),
                  "a body takes a NumberReading only for a number argument");
    // A braced list is evaluated from left to right: arguments are evaluated
    // in the order they are written, each once.
    std::tuple<BodyParameter<Body, I>...> arguments{
        EvaluateArgument<BodyParameter<Body, I>>(call, Kinds, static_cast<int>(I))...};
    return Body(std::get<I>(arguments)...);
}

// The inner text cut at the argument separator; one argument per kind.
template <auto Body, Arg... Kinds>
Text Cut(BuiltinCall& call) {
    return CallWithArguments<Body, Kinds...>(call, std::make_index_sequence<sizeof...(Kinds)>{});
}

// The whole inner text as the one argument, separators included.
template <auto Body>
Text WholeText(BuiltinCall& call) {
    return Body(call.WholeText());
}

template <auto Body>
Text WholeNumber(BuiltinCall& call) {
    return Body(call.WholeNumber());
}

// No arguments.
template <auto Body>
Text NoArguments(BuiltinCall&) {
    return Body();
}

// One keyword of a family and its adapter.
struct FunctionBinding {
    std::u16string_view keyword;
    BuiltinFunction function;
    BuiltinDoc doc;   // its arguments and what it gives, for the designer's reference
};

// Registers a family's table; false when a keyword is not a built-in.
template <std::size_t N>
bool RegisterFamily(const FunctionBinding (&bindings)[N]) {
    bool all = true;
    for (const FunctionBinding& binding : bindings)
        all = RegisterBuiltinFunction(binding.keyword, binding.function, &binding.doc) && all;
    return all;
}

}  // namespace wc::builtins
