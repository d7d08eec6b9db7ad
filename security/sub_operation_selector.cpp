// The selector of the security sub-operations.
#include "security/sub_operation_selector.h"

namespace wc {

int SecuritySubOperationOf(const Text& passText, const Text& guardText) {
    // With guard "G", only "G.1" to "G.9" are accepted. An empty guard never matches.
    if (guardText.IsEmpty() || passText.GetLength() != guardText.GetLength() + 2) return 0;
    if (!passText.StartsWith(guardText.view()) || passText[guardText.GetLength()] != u'.') return 0;
    char16_t digit = passText[guardText.GetLength() + 1];
    return digit >= u'1' && digit <= u'9' ? digit - u'0' : 0;
}

}  // namespace wc
