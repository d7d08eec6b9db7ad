// Fuzzes the lenient XML reader and what is built on its tree: the writer,
// the deep copy, the text functions and the entity functions. Any input must
// load, write and read again without a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml_document.h"
#include "foundation/xml_text.h"

using namespace wc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    XmlDocument doc(text);
    XmlDocument::UnescapeEntities(XmlDocument::EscapeEntities(text));
    if (XmlDocument::UnescapeEntities(text).size() > text.size()) __builtin_trap();

    XmlNode* root = doc.Root();
    if (!root) return 0;
    std::string written;
    root->Write(written, 0);
    XmlDocument again{std::string_view(written)};

    auto copy = root->Clone(nullptr);
    FindXmlChild(copy.get(), 1, u"a", true, true);
    int position = 0, count = 0;
    while (XmlFindChildByName(copy.get(), 0, u"b", false, position, count)) {
    }
    FindXmlAttribute(copy.get(), u"x");
    Text inner = XmlInnerText(copy.get(), 16);
    Text whole = XmlNodeToText(root, static_cast<int>(size % 64));
    DecodeNumericEntities(whole);
    WrapRecordRoot(inner);
    return 0;
}
