// The one place that calls the registration of every family of built-in
// functions (a family adds its call here when it is built), and the list of
// the built-ins for the documentation.
#include "interpreter/builtin_call.h"
#include "interpreter/functions/builtin_functions.h"

namespace wc {

void RegisterStandardFunctions() {
    builtins::RegisterTextFunctions();
    builtins::RegisterDateFunctions();
    builtins::RegisterNumericFunctions();
    builtins::RegisterConversionFunctions();
    builtins::RegisterEncodingFunctions();
    builtins::RegisterFormattingFunctions();
    builtins::RegisterLookupFunctions();
}

Text BuiltinListMarkdown() {
    const std::vector<BuiltinKeyword>& keywords = BuiltinKeywords();
    int built = 0;
    for (const BuiltinKeyword& keyword : keywords)
        if (IsBuiltinRegistered(keyword.keyword)) ++built;
    Text out(u"# Built-in functions\n\n"
             u"The functions of the expression language, in the order a term is tested for "
             u"them; \"counts as\" is how a comparison whose left side begins with the function "
             u"compares. Generated with the action numbers above.\n\n");
    out += u"Functions built: " + IntText(built) + u" of " + IntText(static_cast<long long>(keywords.size())) +
           u".\n\n| Keyword | Counts as | Built |\n|---|---|---|\n";
    for (const BuiltinKeyword& keyword : keywords) {
        out += u"| `" + Text(keyword.keyword) + u"` | " + Text(keyword.numeric ? u"number" : u"text") +
               u" | " + Text(IsBuiltinRegistered(keyword.keyword) ? u"yes" : u"no") + u" |\n";
    }
    return out;
}

}  // namespace wc
