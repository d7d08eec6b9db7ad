// The binding of the Nordic ID device library; see nordic_id_api.h.
#include "devices/nordic_id_api.h"

#include <algorithm>
#include <string>

#include "foundation/code_pages.h"
#include "foundation/numbers.h"

namespace wc {

namespace {

// Each value indexes entries_ and names the symbol at the same place in kEntryPoints, so the two
// lists must keep one order: Load pushes the pointers in table order, and every call picks its
// pointer by this index.
enum EntryPoint : std::size_t {
    kInitialize, kUninitialize, kFreeMemoryT, kFreeMemoryB, kSelectTagType, kGetTagIdList, kSelectTag, kReadTag,
    kWriteTag, kGetValueBin, kSetValueBin, kGetValueString, kSetValueString, kGetValueDword, kSetValueDword,
    kGetValueInt, kSetValueInt, kGetValueBool, kSetValueBool, kExecute, kSaveProfile, kLoadProfile,
};
// Load looks the names up in this order and stops at the first one missing. Its code is the index
// plus 2, capped at 21: "IRFIDSelectTagType" at index 4 gives 6, and indices 19 to 21 all give 21.
constexpr const char* kEntryPoints[] = {
    "IInitialize",     "IUninitialize",   "IFreeMemoryT",   "IFreeMemoryB",    "IRFIDSelectTagType",
    "IRFIDGetTagIDList", "IRFIDSelectTag", "IRFIDReadTag",   "IRFIDWriteTag",   "IGetValueBin",
    "ISetValueBin",    "IGetValueString", "ISetValueString", "IGetValueDWORD", "ISetValueDWORD",
    "IGetValueInt",    "ISetValueInt",    "IGetValueBool",  "ISetValueBool",   "IExecute",
    "ISaveProfile",    "ILoadProfile",
};
// The answer of every call made while no library is loaded, and of Load when the library file does
// not open.
constexpr int kNotLoaded = 1;
// The code of a missing entry point: its place in the table from 2 on; the
// last three share one.
constexpr int kLastMissingCode = 21;
// The room the library is told it has for string and binary reads. The buffers hold one element
// more, zero-filled, so the value ends even when the library fills all 129.
constexpr int kValueRoom = 129;

std::vector<std::uint8_t> LowBytes(const Text& text) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(text.GetLength()));
    for (int i = 0; i < text.GetLength(); ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i]);
    return bytes;
}

}  // namespace

// Uninitialises the interface and closes the library when a binding goes while still loaded.
NordicIdApi::~NordicIdApi() {
    if (library_) Unload();
}

// Answers 0 only when every symbol is found and IInitialize answers 0. A binding that was already
// loaded is unloaded first, so its handle is never leaked.
int NordicIdApi::Load(const Text& library, const Text& interfaceName) {
    if (library_) Unload();
    library_ = OpenSharedLibrary(library);
    if (!library_) return kNotLoaded;
    // Emptied before filling, so the pushes below land at the indices the enum gives.
    entries_.clear();
    for (std::size_t i = 0; i < std::size(kEntryPoints); ++i) {
        void* entry = FindLibrarySymbol(library_, kEntryPoints[i]);
        if (!entry) {
            CloseSharedLibrary(library_);
            library_ = nullptr;
            entries_.clear();
            return std::min(static_cast<int>(i) + 2, kLastMissingCode);
        }
        entries_.push_back(entry);
    }
    // IInitialize writes handle_, which every later call passes back as its second argument.
    int result = Entry<decltype(&IInitialize)>(kInitialize)(0, &handle_, interfaceName.c_str());
    // An interface that did not open leaves nothing to uninitialise, and
    // its owner drops the binding: the library goes at once.
    if (result != 0) {
        CloseSharedLibrary(library_);
        library_ = nullptr;
        entries_.clear();
        return result;
    }
    // On success the library stays open and entries_ holds all 22 pointers.
    return result;
}

// Answers IUninitialize's result, but closes the library and drops the pointers whatever that
// result is.
int NordicIdApi::Unload() {
    if (!library_) return kNotLoaded;
    int result = Entry<decltype(&IUninitialize)>(kUninitialize)(0, handle_);
    CloseSharedLibrary(library_);
    library_ = nullptr;
    entries_.clear();
    return result;
}

// The type picks the library call. Numeric kinds parse value with TextToInt, and any type that is
// not string, DWORD, int or bool sends value's low bytes as binary.
int NordicIdApi::SetValue(const Text& name, int type, const Text& value) {
    if (!library_) return kNotLoaded;
    switch (type) {
    case kNordicIdString:
        return Entry<decltype(&ISetValueString)>(kSetValueString)(0, handle_, name.c_str(), value.c_str());
    case kNordicIdDword:
        // A negative number wraps on the cast: "-1" is sent as 0xFFFFFFFF.
        return Entry<decltype(&ISetValueDWORD)>(kSetValueDword)(0, handle_, name.c_str(),
                                                                 static_cast<std::uint32_t>(TextToInt(value)));
    case kNordicIdInt:
        return Entry<decltype(&ISetValueInt)>(kSetValueInt)(0, handle_, name.c_str(), TextToInt(value));
    case kNordicIdBool:
        return Entry<decltype(&ISetValueBool)>(kSetValueBool)(0, handle_, name.c_str(), TextToInt(value));
    default: {
        std::vector<std::uint8_t> bytes = LowBytes(value);
        return Entry<decltype(&ISetValueBin)>(kSetValueBin)(0, handle_, name.c_str(), bytes.data(),
                                                             static_cast<std::int32_t>(bytes.size()));
    }
    }
}

// value is emptied first, so a failed read or a missing library leaves "".
int NordicIdApi::GetValue(const Text& name, int type, Text& value) {
    value = Text();
    if (!library_) return kNotLoaded;
    int result = 0;
    switch (type) {
    case kNordicIdString: {
        char16_t buffer[kValueRoom + 1] = {};
        std::int32_t length = kValueRoom;
        result = Entry<decltype(&IGetValueString)>(kGetValueString)(0, handle_, name.c_str(), buffer, &length);
        // A length beyond the room the library was given ends at the room.
        if (result == 0) {
            // A length of 200 reads at most 129 units and a negative length reads none. The text
            // also stops at the first NUL inside that range.
            const char16_t* end = std::find(buffer, buffer + std::clamp(length, 0, kValueRoom), u'\0');
            value = Text(buffer, static_cast<std::size_t>(end - buffer));
        }
        return result;
    }
    case kNordicIdDword: {
        std::uint32_t number = 0;
        result = Entry<decltype(&IGetValueDWORD)>(kGetValueDword)(0, handle_, name.c_str(), &number);
        // Read back as signed, so 0xFFFFFFFF shows as "-1", the text SetValue takes for it.
        if (result == 0) value = IntToText(static_cast<std::int32_t>(number));
        return result;
    }
    case kNordicIdInt:
    case kNordicIdBool: {
        std::int32_t number = 0;
        result = type == kNordicIdInt
                     ? Entry<decltype(&IGetValueInt)>(kGetValueInt)(0, handle_, name.c_str(), &number)
                     : Entry<decltype(&IGetValueBool)>(kGetValueBool)(0, handle_, name.c_str(), &number);
        if (result == 0) value = IntToText(number);
        return result;
    }
    default: {
        std::uint8_t buffer[kValueRoom + 1] = {};
        std::int32_t length = kValueRoom;
        result = Entry<decltype(&IGetValueBin)>(kGetValueBin)(0, handle_, name.c_str(), buffer, &length);
        if (result == 0) {
            // Clamped as in the string case, then cut at the first zero byte before the bytes are
            // turned into text.
            const int count = std::clamp(length, 0, kValueRoom);
            const auto* bytes = reinterpret_cast<const char*>(buffer);
            value = AnsiToText(bytes, static_cast<int>(std::find(bytes, bytes + count, '\0') - bytes), true);
        }
        return result;
    }
    }
}

int NordicIdApi::Execute(const Text& command) {
    if (!library_) return kNotLoaded;
    return Entry<decltype(&IExecute)>(kExecute)(0, handle_, command.c_str());
}

int NordicIdApi::SaveProfile(const Text& profile) {
    if (!library_) return kNotLoaded;
    return Entry<decltype(&ISaveProfile)>(kSaveProfile)(0, handle_, profile.c_str());
}

int NordicIdApi::LoadProfile(const Text& profile) {
    if (!library_) return kNotLoaded;
    return Entry<decltype(&ILoadProfile)>(kLoadProfile)(0, handle_, profile.c_str());
}

int NordicIdApi::SelectTagType(const Text& tagType) {
    if (!library_) return kNotLoaded;
    return Entry<decltype(&IRFIDSelectTagType)>(kSelectTagType)(0, handle_, tagType.c_str());
}

// A null first or second asks the library for no list. count is set from the library's number even
// when the call fails.
int NordicIdApi::GetTagIdList(Text* first, Text* second, int& count) {
    if (!library_) return kNotLoaded;
    char16_t* firstList = nullptr;
    char16_t* secondList = nullptr;
    std::int32_t number = 0;
    int result = Entry<decltype(&IRFIDGetTagIDList)>(kGetTagIdList)(0, handle_, first ? &firstList : nullptr,
                                                                    second ? &secondList : nullptr, &number);
    auto take = [&](Text* out, char16_t* list) {
        if (!out) return;
        *out = list ? Text(list) : Text();
        // The list is the library's own memory, so it is copied into a Text before IFreeMemoryT
        // releases it.
        if (list) Entry<decltype(&IFreeMemoryT)>(kFreeMemoryT)(0, list);
    };
    take(first, firstList);
    take(second, secondList);
    count = number;
    return result;
}

int NordicIdApi::SelectTag(int number, const Text& tag) {
    if (!library_) return kNotLoaded;
    // An empty tag is passed as a null pointer rather than as an empty string.
    return Entry<decltype(&IRFIDSelectTag)>(kSelectTag)(0, handle_, number, tag.IsEmpty() ? nullptr : tag.c_str());
}

int NordicIdApi::ReadTag(int first, int second, int third, Text* data) {
    if (!library_) return kNotLoaded;
    std::uint8_t* bytes = nullptr;
    std::int32_t length = 0;
    // The library allocates the byte buffer and reports its length. It is freed below even when
    // the result is not 0 or data is null.
    int result = Entry<decltype(&IRFIDReadTag)>(kReadTag)(0, handle_, first, second, third, &bytes, &length);
    if (result == 0 && data) {
        Text text;
        // Each byte becomes one character of 0 to 255, the reverse of LowBytes in WriteTag.
        for (std::int32_t i = 0; bytes && i < length; ++i) text += Text(static_cast<char16_t>(bytes[i]));
        *data = text;
    }
    if (bytes) Entry<decltype(&IFreeMemoryB)>(kFreeMemoryB)(0, bytes);
    return result;
}

int NordicIdApi::WriteTag(int first, int second, const Text& data) {
    if (!library_) return kNotLoaded;
    // Only the low byte of each character reaches the tag.
    std::vector<std::uint8_t> bytes = LowBytes(data);
    return Entry<decltype(&IRFIDWriteTag)>(kWriteTag)(0, handle_, first, second, bytes.data(),
                                                     static_cast<std::int32_t>(bytes.size()));
}

}  // namespace wc
