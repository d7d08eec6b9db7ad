// Native library slots and the marshalled call through libffi; see
// native_call.h.
#include "system/native_call.h"

#include <dlfcn.h>
#include <ffi.h>

#include <algorithm>
#include <filesystem>

#include <cstring>

#include "forms/control_collection.h"
#include "forms/form_dialog.h"
#include "foundation/code_pages.h"
#include "foundation/numbers.h"
#include "foundation/text_fields.h"
#include "foundation/tokenizers.h"
#include "foundation/variable_store.h"
#include "platform/device_fs.h"
#include "platform/late_library.h"

// libffi is loaded with the first native call instead of at start.
#define WC_FFI_FUNCTIONS(X) X(ffi_prep_cif) X(ffi_call) X(ffi_type_float) X(ffi_type_pointer)

namespace wc {

namespace {

WC_LATE_BOUND_API(FfiApi, WC_FFI_FUNCTIONS)

const FfiApi* Ffi(std::string* error) {
    // The function-local static opens libffi once, on the first native call; Get returns the
    // table, or null with the loader's reason in error.
    static LateLibrary<FfiApi> library("libffi.so.8");
    return library.Get(error);
}

// Separators nest in three levels: items of an argument list split on U+0004, fields of an item on
// U+0005, and the entries of one field (one per structure member) on U+0007.
constexpr char16_t kItemSeparator = u'\x0004';
constexpr char16_t kFieldSeparator = u'\x0005';
constexpr char16_t kEntrySeparator = u'\x0007';
// 8 on a 64-bit build: the width of an argument word and of every address placed for a cell or a
// structure.
constexpr int kAddressSize = static_cast<int>(sizeof(void*));

// Every field, a trailing empty one included.
std::vector<Text> Fields(const Text& text, char16_t separator) {
    // Example: "a|b|" split on "|" gives "a", "b" and ""; an empty text gives one empty field, so
    // callers always get at least one.
    std::vector<Text> fields;
    int start = 0;
    for (int at = text.Find(separator); at >= 0; at = text.Find(separator, start)) {
        fields.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.Mid(start));
    return fields;
}

// Values of these codes are assigned into text variables; every other code goes into a numeric
// one.
bool IsText(int code) { return code == 7 || code == 8 || code == 12; }

// Bytes of a value held in place; a declared size of any int is counted
// without overflow.
std::int64_t HeldSize(int code, int size) {
    // Bytes when held in place. Example: code 12 with size 10 takes 20 bytes, with size 0 a single
    // 2-byte unit; code 7 with size 30 takes 30.
    switch (code) {
        case 0: return 0;
        case 2: return 1;
        case 5: case 6: return 2;
        case 7: case 8: return size > 0 ? size : 1;
        case 12: return size > 0 ? std::int64_t{size} * 2 : 2;
        default: return 4;
    }
}

// Sizes past the largest block are counted as one more than it.
constexpr std::int64_t kBeyondLargest = NativeCall::kLargestBlock + 1;

// The argument number is 1-based: MarshalArguments passes Count() + 1, the place of the item it
// stopped at.
Text TooLarge(int argument) {
    return u"Argument " + IntToText(argument) + u" is larger than a call may hand out (" +
           IntToText(NativeCall::kLargestBlock) + u" bytes).";
}

// Texts align by their unit, not by their length; code 0 gets 0 so LayOut adds no padding before
// it.
int HeldAlignment(int code) {
    switch (code) {
        case 0: return 0;
        case 2: case 7: case 8: return 1;
        case 5: case 6: case 12: return 2;
        default: return 4;
    }
}

// strtoul's reading: blanks, a sign, digits; a negative value wraps, a
// value beyond the range gives its end.
std::uint32_t TextToUnsigned(const Text& text) {
    // Example: " -1" gives 0xFFFFFFFF, "12abc" gives 12, "99999999999" stops at 0xFFFFFFFF once
    // the running value passes it, and text with no digits gives 0.
    std::string bytes = NarrowCopy(text);
    std::size_t i = bytes.find_first_not_of(" \t\r\n\v\f");
    if (i == std::string::npos) return 0;
    bool negative = bytes[i] == '-';
    if (bytes[i] == '-' || bytes[i] == '+') ++i;
    std::uint64_t value = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(bytes[i] - '0');
        if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    }
    return negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(value))
                    : static_cast<std::uint32_t>(value);
}

void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint64_t value, int width) {
    // Least significant byte first: 0x1234 with width 2 appends 34 then 12.
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint64_t GetLittleEndian(const unsigned char* bytes, int width) {
    // Reads exactly width bytes, so the caller must have that many available.
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// Widening float to double is exact, so the text reflects the float value itself.
Text FloatText(float value) { return DoubleToText(static_cast<double>(value), 15, 9, false); }

// Bytes widened to characters: with their sign (0x80 to 0xFF become U+FF80
// to U+FFFF) or without.
Text WidenedBytes(const unsigned char* bytes, int count, bool withSign) {
    Text text;
    for (int i = 0; i < count; ++i) {
        // Example: byte 0xE9 becomes U+FFE9 with sign and U+00E9 without.
        text += withSign ? static_cast<char16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(bytes[i])))
                         : static_cast<char16_t>(bytes[i]);
    }
    return text;
}

Text Units(const unsigned char* bytes, int count) {
    Text text;
    // Reads 2 * count bytes, each unit little-endian.
    for (int i = 0; i < count; ++i) text += static_cast<char16_t>(GetLittleEndian(bytes + 2 * i, 2));
    return text;
}

}  // namespace

// One value: a plain argument or a structure member.
struct NativeCall::Member {
    // The type code; it selects the encoding in MarshalValue, the decoding in StoreValue, and size
    // and alignment below.
    int code = 0;
    // Set when the flag entry evaluates to exactly 1; the value then lives in cell and its address
    // is what is passed or placed.
    bool byReference = false;
    // The declared size: a count of units for the text codes, ignored by the other codes.
    int size = 0;
    // Byte offset inside the structure buffer, set by LayOut; unused for a plain argument.
    std::int64_t offset = 0;
    // The cell the value lives in when it is held by reference, or when a
    // plain text is too large for its word.
    std::vector<unsigned char> cell;
    // Set by MarshalValue when it filled cell; MarshalStructure and MarshalPlain then write the
    // cell's address instead of the value.
    bool inCell = false;

    // A by-reference member takes an address's size and alignment whatever its code.
    std::int64_t Size() const { return byReference ? kAddressSize : HeldSize(code, size); }
    int Alignment() const { return byReference ? kAddressSize : HeldAlignment(code); }
};

// Each Argument is held by unique_ptr, so word, floatValue, its cells and its buffer keep their
// addresses while arguments_ grows; Call hands those addresses to libffi.
struct NativeCall::Argument {
    Text item;
    bool structure = false;
    Member plain;
    // value and values hold the unevaluated expressions: MarshalValue evaluates them, and
    // StoreValue uses the same texts as the references it assigns back to.
    Text value;
    std::vector<Member> members;
    std::vector<Text> values;
    // For a structure, the bytes the members are written into; word then holds the buffer's
    // address.
    std::vector<unsigned char> buffer;
    // What libffi receives for a non-float argument: a held value in its low bytes, or an address.
    std::uintptr_t word = 0;
    // Set only for a by-value code 11 plain argument; Call then passes floatValue as a float
    // instead of word.
    bool isFloat = false;
    float floatValue = 0;
};

LibraryHandle OpenNativeLibrary(const Text& path, std::string& error) {
    // The last "\" or "/" splits off the folder; a path with neither goes straight to
    // OpenSharedLibrary.
    const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
    if (slash >= 0) {
        Text folder = path.Left(slash + 1);
        folder.Replace(u'/', u'\\');
        std::filesystem::path local = ToHostPath(folder + Text::FromUtf8(HostLibraryName(path)));
        std::error_code ec;
        // When the host library file exists in that folder it is the one loaded, and a failure to
        // load it is reported instead of falling back to the search by name.
        if (std::filesystem::is_regular_file(local, ec)) {
            if (LibraryHandle handle = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
            const char* reason = dlerror();
            error = reason ? reason : "library not loadable";
            return nullptr;
        }
    }
    return OpenSharedLibrary(path, &error);
}

DllSlots::~DllSlots() {
    // Each held library is closed once and its slot cleared.
    for (LibraryHandle& handle : handles_) {
        if (handle) CloseSharedLibrary(handle);
        handle = nullptr;
    }
}

bool DllSlots::Load(int slot, const Text& path, std::string& error) {
    // Slot 1 is handles_[0]; the caller keeps slot within 1 to 10.
    LibraryHandle& handle = handles_[slot - 1];
    if (handle) CloseSharedLibrary(handle);
    // On failure the slot stays null, since the old library was already closed.
    handle = OpenNativeLibrary(path, error);
    return handle != nullptr;
}

bool DllSlots::Unload(int slot) {
    LibraryHandle& handle = handles_[slot - 1];
    // Also false when the close itself fails; the slot is cleared either way.
    bool unloaded = handle && CloseSharedLibrary(handle);
    handle = nullptr;
    return unloaded;
}

int DllSlotNumber(ActionCallReader& action, const Text& piece) {
    Text inner = ExtractBetween(u"DLL(", piece, u")", true);
    if (inner.IsEmpty()) return 0;
    // Truncated to 16 bits with sign: 65537 gives 1, 65535 gives -1.
    return static_cast<std::int16_t>(TextToInt(action.EvaluateArithmetic(inner)));
}

NativeCall::NativeCall(ActionCallReader& action, bool packed) : action_(action), packed_(packed) {}
NativeCall::~NativeCall() = default;

// Encodes one value by its code, then copies it to destination, or keeps it in member.cell for a
// by-reference member or when destination is null.
bool NativeCall::MarshalValue(unsigned char* destination, Member& member, const Text& value) {
    const int code = member.code;
    if (code == 0) return true;
    std::vector<unsigned char> bytes;
    if (code == 13 || code == 14 || code == 15) {
        std::uint64_t handle = 0;
        CMyFormDlg* form = AsForm(action_.Form());
        // Native code gets no device contexts here: code 15 passes 0 for the
        // form and its controls.
        if (value.Left(5) == u"HFORM") {
            // "HFORM" and "HCTRL(id)" take the form's or control's handle, 0 without a form; any
            // other text is evaluated as a number cut to 32 bits. All three codes write 4 bytes.
            if (form && code != 15) handle = static_cast<std::uint64_t>(form->Handle());
        } else if (value.Left(5) == u"HCTRL") {
            Text id = ExtractBetween(u"HCTRL(", value, u")", true);
            if (form && code != 15 && form->Controls()) {
                handle = static_cast<std::uint64_t>(form->Controls()->GetControlHandle(id));
            }
        } else {
            handle = static_cast<std::uint32_t>(TextToInt(action_.EvaluateText(value)));
        }
        PutLittleEndian(bytes, handle, 4);
    } else {
        const Text text = action_.EvaluateText(value);
        switch (code) {
            // Any non-zero number becomes the single byte 1.
            case 2: PutLittleEndian(bytes, TextToInt(text) != 0 ? 1 : 0, 1); break;
            case 4: case 10: PutLittleEndian(bytes, TextToUnsigned(text), 4); break;
            // Both 16-bit codes keep the low 16 bits: -1 and 65535 both give FF FF.
            case 5: PutLittleEndian(bytes, static_cast<std::uint16_t>(TextToInt(text)), 2); break;
            case 6: PutLittleEndian(bytes, static_cast<std::uint16_t>(TextToUnsigned(text)), 2); break;
            case 11: {
                float single = static_cast<float>(TextToDouble(text));
                std::uint32_t pattern;
                std::memcpy(&pattern, &single, 4);
                PutLittleEndian(bytes, pattern, 4);
                break;
            }
            // Narrow codes keep only each unit's low byte: U+00E9 gives E9.
            case 7: case 8: case 12: {
                const bool wide = code == 12;
                const int length = text.GetLength();
                if (member.byReference) {
                    // The whole text and a terminator, in a cell at least
                    // the declared size.
                    const int units = std::max(member.size, length + 1);
                    // Example: size 10 with "abc" gives 10 units, "abc" and seven zeros; size 2
                    // with "abc" gives 4 units, so the terminator still fits.
                    if (std::int64_t{units} * (wide ? 2 : 1) > kLargestBlock) return false;
                    for (int i = 0; i < units; ++i) {
                        char16_t unit = i < length ? text[i] : u'\0';
                        PutLittleEndian(bytes, wide ? unit : (unit & 0xFF), wide ? 2 : 1);
                    }
                } else if (member.size >= 1) {
                    // A fixed in-place text keeps at most size - 1 units and always ends in a
                    // zero: size 4 with "abcdef" gives "abc" and 0.
                    for (int i = 0; i < member.size; ++i) {
                        char16_t unit = i < member.size - 1 && i < length ? text[i] : u'\0';
                        PutLittleEndian(bytes, wide ? unit : (unit & 0xFF), wide ? 2 : 1);
                    }
                } else {
                    // With no declared size one unit is held: the text's first, or 0 for an empty
                    // text.
                    char16_t unit = length > 0 ? text[0] : u'\0';
                    PutLittleEndian(bytes, wide ? unit : (unit & 0xFF), wide ? 2 : 1);
                }
                break;
            }
            // Codes not listed, 3 and 9 among them, go as a signed 32-bit number.
            default: PutLittleEndian(bytes, static_cast<std::uint32_t>(TextToInt(text)), 4); break;
        }
    }
    // A non-null destination must have room for member.Size() bytes, which is how many bytes every
    // by-value encoding above produces.
    const bool plainTooLarge = destination == nullptr;
    if (member.byReference || plainTooLarge) {
        member.cell = std::move(bytes);
        member.inCell = true;
        return true;
    }
    // Example: code 3 with value 5 writes 05 00 00 00 into the low bytes of a zeroed word.
    std::memcpy(destination, bytes.data(), bytes.size());
    return true;
}

void NativeCall::StoreValue(const unsigned char* source, const Member& member, const Text& reference,
                            bool storeHeld) {
    const int code = member.code;
    if (code == 0) return;
    // Plain arguments pass storeHeld false, so only their by-reference ones are stored; structure
    // members pass true and are all stored.
    if (!member.byReference && !storeHeld) return;
    const unsigned char* p = member.byReference ? member.cell.data() : source;
    // The number of bytes that may be read: the whole cell for a by-reference value, else the
    // in-place size.
    const int available =
        static_cast<int>(member.byReference ? static_cast<std::int64_t>(member.cell.size()) : HeldSize(code, member.size));
    Text text;
    switch (code) {
        case 2: text = IntToText(p[0]); break;
        case 4: case 10: text = UIntToText(static_cast<std::uint32_t>(GetLittleEndian(p, 4))); break;
        case 5: text = IntToText(static_cast<std::int16_t>(GetLittleEndian(p, 2))); break;
        case 6: text = IntToText(static_cast<std::uint16_t>(GetLittleEndian(p, 2))); break;
        case 11: {
            std::uint32_t pattern = static_cast<std::uint32_t>(GetLittleEndian(p, 4));
            float single;
            std::memcpy(&single, &pattern, 4);
            text = FloatText(single);
            break;
        }
        case 7: case 8: case 12: {
            const bool wide = code == 12;
            const int unitSize = wide ? 2 : 1;
            if (member.size >= 1) {
                // A declared size reads that many units, capped by the bytes available; zeros
                // inside are kept in the text.
                int count = std::min(member.size, available / unitSize);
                text = wide ? Units(p, count) : WidenedBytes(p, count, code == 7);
            } else if (member.byReference) {
                // By reference without a size, the text ends at the first zero unit or at the
                // cell's end.
                int count = 0;
                while (count < available / unitSize && GetLittleEndian(p + count * unitSize, unitSize) != 0) ++count;
                if (wide) text = Units(p, count);
                else if (code == 7) text = AnsiToText(reinterpret_cast<const char*>(p), count, true);
                else text = WidenedBytes(p, count, false);
            } else if (wide) {
                // Held in place without a size: one unit, and a wide zero gives an empty text.
                char16_t unit = static_cast<char16_t>(GetLittleEndian(p, 2));
                if (unit != 0) text = Text(unit);
            } else {
                text = WidenedBytes(p, 1, code == 7);
            }
            break;
        }
        default: text = IntToText(static_cast<std::int32_t>(GetLittleEndian(p, 4))); break;
    }
    action_.Assign(reference, text, IsText(code) ? VariableStore::kText : VariableStore::kNumeric);
}

std::vector<std::int64_t> NativeCall::StructureOffsets(ActionCallReader& action, const Text& item, bool packed) {
    // Lays the item out as MarshalStructure does; after the offsets comes (sum + 8) * 2, the least
    // buffer size MarshalStructure allocates.
    std::vector<Member> members;
    std::vector<Text> values;
    std::int64_t end = 0;
    std::int64_t sum = 0;
    LayOut(action, Fields(item, kFieldSeparator), packed, members, values, end, sum);
    std::vector<std::int64_t> offsets;
    for (const Member& member : members) offsets.push_back(member.offset);
    offsets.push_back((sum + 8) * 2);
    return offsets;
}

void NativeCall::LayOut(ActionCallReader& action, const std::vector<Text>& fields, bool packed,
                        std::vector<Member>& members, std::vector<Text>& values, std::int64_t& end,
                        std::int64_t& sum) {
    // Field 0 is the structure flag read by MarshalArguments; fields 1 to 4 hold one entry per
    // member for code, flag, size and value. A missing field gives no entries.
    auto list = [&](std::size_t index) { return index < fields.size() ? Fields(fields[index], kEntrySeparator)
                                                                       : std::vector<Text>{}; };
    const std::vector<Text> codes = list(1);
    const std::vector<Text> flags = list(2);
    const std::vector<Text> sizes = list(3);
    values = list(4);
    // Only the codes set the member count: missing values become empty and extra ones are dropped.
    values.resize(codes.size());
    auto number = [&](const std::vector<Text>& entries, std::size_t i) {
        // A missing entry reads as 0.
        return i < entries.size() ? TextToInt(action.EvaluateArithmetic(entries[i])) : 0;
    };
    std::int64_t offset = 0;
    sum = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        Member member;
        member.code = number(codes, i);
        member.byReference = number(flags, i) == 1;
        member.size = number(sizes, i);
        const std::int64_t alignment = member.Alignment();
        // Unpacked example: a code 2 member then a code 3 member sit at offsets 0 and 4, end 8,
        // sum 5; packed they sit at 0 and 1, end 5, sum 5.
        if (!packed && alignment > 1) offset = (offset + alignment - 1) / alignment * alignment;
        member.offset = offset;
        // Capping at kBeyondLargest keeps the running totals from overflowing however many huge
        // members follow, while MarshalStructure still refuses them.
        offset = std::min(offset + member.Size(), kBeyondLargest);
        sum = std::min(sum + member.Size(), kBeyondLargest);
        members.push_back(std::move(member));
    }
    end = offset;
}

bool NativeCall::MarshalArguments(const Text& list) {
    StringTokenizer items(list, kItemSeparator);
    // Items past the twentieth are ignored without a refusal.
    while (items.HasMoreTokens() && Count() < kArgumentLimit) {
        Text item = items.NextToken();
        if (item.IsEmpty()) break;
        auto argument = std::make_unique<Argument>();
        argument->item = item;
        std::vector<Text> fields = Fields(item, kFieldSeparator);
        // Padding to five fields lets MarshalPlain read fields 1 to 4 directly; absent fields are
        // empty expressions.
        fields.resize(std::max<std::size_t>(fields.size(), 5));
        argument->structure = TextToInt(action_.EvaluateArithmetic(fields[0])) == 1;
        if (!(argument->structure ? MarshalStructure(*argument, fields) : MarshalPlain(*argument, fields))) {
            // Not handed out: nothing of it is read back.
            refusal_ = TooLarge(Count() + 1);
            return false;
        }
        arguments_.push_back(std::move(argument));
    }
    return true;
}

bool NativeCall::MarshalStructure(Argument& argument, const std::vector<Text>& fields) {
    std::int64_t end = 0;
    std::int64_t sum = 0;
    LayOut(action_, fields, packed_, argument.members, argument.values, end, sum);
    // Checked before allocating, so a huge declared layout never sizes memory.
    if (end > kLargestBlock) return false;
    // Zero-filled, so padding and code 0 members reach the callee as zeros.
    argument.buffer.assign(static_cast<std::size_t>(std::max((sum + 8) * 2, end)), 0);
    for (std::size_t i = 0; i < argument.members.size(); ++i) {
        Member& member = argument.members[i];
        unsigned char* place = argument.buffer.data() + member.offset;
        if (!MarshalValue(place, member, argument.values[i])) return false;
        if (member.inCell) {
            // The slot is kAddressSize wide, as Member::Size gives for a by-reference member, so
            // the address fits.
            auto address = reinterpret_cast<std::uintptr_t>(member.cell.data());
            std::memcpy(place, &address, sizeof address);
        }
    }
    argument.word = reinterpret_cast<std::uintptr_t>(argument.buffer.data());
    return true;
}

bool NativeCall::MarshalPlain(Argument& argument, const std::vector<Text>& fields) {
    Member& member = argument.plain;
    member.code = TextToInt(action_.EvaluateArithmetic(fields[1]));
    member.byReference = TextToInt(action_.EvaluateArithmetic(fields[2])) == 1;
    member.size = TextToInt(action_.EvaluateArithmetic(fields[3]));
    argument.value = fields[4];
    const std::int64_t held = HeldSize(member.code, member.size);
    // A by-value size beyond kLargestBlock is refused before any bytes are made.
    if (!member.byReference && held > kLargestBlock) return false;
    // Example: code 7 with size 20 needs 20 bytes, more than the 8-byte word, so it goes to a cell
    // and word carries the cell's address; size 4 fits in the word.
    const bool fits = member.byReference || held <= kAddressSize;
    if (!MarshalValue(fits ? reinterpret_cast<unsigned char*>(&argument.word) : nullptr, member, argument.value)) {
        return false;
    }
    if (member.inCell) argument.word = reinterpret_cast<std::uintptr_t>(member.cell.data());
    // A by-value code 11 value is reread from the word's low 4 bytes as a float, so Call can pass
    // it in the float convention.
    if (member.code == 11 && !member.byReference) {
        argument.isFloat = true;
        std::uint32_t pattern = static_cast<std::uint32_t>(argument.word);
        std::memcpy(&argument.floatValue, &pattern, 4);
    }
    return true;
}

bool NativeCall::Call(void* function, int resultCode, bool resultByReference, const Text& resultReference) {
    std::string missing;
    const FfiApi* ffi = Ffi(&missing);
    if (!ffi) {
        refusal_ = u"The call cannot be made: " + Text::FromUtf8(missing);
        return false;
    }
    // The library's type descriptions, which its header names as objects.
    ffi_type* const floatType = ffi->ffi_type_float;
    ffi_type* const pointerType = ffi->ffi_type_pointer;
    const int count = Count();
    std::vector<ffi_type*> types(static_cast<std::size_t>(count));
    std::vector<void*> values(static_cast<std::size_t>(count));
    // Each argument goes as a pointer-sized word or, for a by-value float, as a float; values
    // points into the Argument objects themselves.
    for (int i = 0; i < count; ++i) {
        Argument& argument = *arguments_[static_cast<std::size_t>(i)];
        types[static_cast<std::size_t>(i)] = argument.isFloat ? floatType : pointerType;
        values[static_cast<std::size_t>(i)] =
            argument.isFloat ? static_cast<void*>(&argument.floatValue) : static_cast<void*>(&argument.word);
    }
    // Only a by-value code 11 result is read as a float; by reference the result word is an
    // address.
    const bool floatResult = resultCode == 11 && !resultByReference;
    ffi_cif cif;
    if (ffi_status prepared = ffi->ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(count),
                                                floatResult ? floatType : pointerType, types.data());
        prepared != FFI_OK) {
        refusal_ = u"The call cannot be made: libffi refused its description (" + IntToText(prepared) + u").";
        return false;
    }
    // The union gives libffi a full ffi_arg to write the result into and lets that one buffer be
    // read as word, float or address.
    union {
        ffi_arg word;
        float single;
        void* address;
    } result{};
    ffi->ffi_call(&cif, FFI_FN(function), &result, values.data());

    // Non-float by-value results use only the word's low 32 bits.
    const auto word = static_cast<std::uint32_t>(result.word);
    Text text;
    bool store = true;
    if (!resultByReference) {
        switch (resultCode) {
            case 2: text = word != 0 ? u"1" : u"0"; break;
            case 3: case 9: case 13: case 14: case 15: text = IntToText(static_cast<std::int32_t>(word)); break;
            case 4: case 10: text = UIntToText(word); break;
            // Example: word 0xFFFF gives "-1" for code 5 and "65535" for code 6.
            case 5: text = IntToText(static_cast<std::int16_t>(word)); break;
            case 6: text = IntToText(static_cast<std::uint16_t>(word)); break;
            case 7: case 8:
                // The low byte widened with sign: 0xE9 gives U+FFE9.
                text = Text(static_cast<char16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(word))));
                break;
            case 11: text = FloatText(result.single); break;
            case 12: text = Text(static_cast<char16_t>(word & 0xFFFF)); break;
            default: store = false; break;
        }
    } else {
        // The result word is the address of the value, read by the declared
        // type only; a null address stores nothing.
        const auto* p = static_cast<const unsigned char*>(result.address);
        const bool read = p != nullptr;
        switch (resultCode) {
            case 2: store = read; if (read) text = IntToText(p[0]); break;
            case 3: case 9: store = read; if (read) text = IntToText(static_cast<std::int32_t>(GetLittleEndian(p, 4))); break;
            case 4: case 10: store = read; if (read) text = UIntToText(static_cast<std::uint32_t>(GetLittleEndian(p, 4))); break;
            case 5: store = read; if (read) text = IntToText(static_cast<std::int16_t>(GetLittleEndian(p, 2))); break;
            case 6: store = read; if (read) text = IntToText(static_cast<std::uint16_t>(GetLittleEndian(p, 2))); break;
            case 7: case 8: {
                store = read;
                // A narrow text is read up to its terminator.
                if (read) text = AnsiToText(reinterpret_cast<const char*>(p), -1, true);
                break;
            }
            case 11: {
                store = read;
                if (read) {
                    float single;
                    std::memcpy(&single, p, 4);
                    text = FloatText(single);
                }
                break;
            }
            case 12: {
                store = read;
                if (read) {
                    int count = 0;
                    while (GetLittleEndian(p + 2 * count, 2) != 0) ++count;
                    text = Units(p, count);
                }
                break;
            }
            // Other codes by reference store the address itself as a number.
            default: text = Int64ToText(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(result.address))); break;
        }
    }
    if (store) {
        action_.Assign(resultReference, text, IsText(resultCode) ? VariableStore::kText : VariableStore::kNumeric);
    }
    return true;
}

void NativeCall::ReadBack() {
    // Runs after Call: reads the cells and buffers the callee may have written, then drops every
    // argument so the next MarshalArguments starts from an empty list.
    for (const std::unique_ptr<Argument>& argument : arguments_) {
        if (argument->structure) {
            for (std::size_t i = 0; i < argument->members.size(); ++i) {
                const Member& member = argument->members[i];
                StoreValue(argument->buffer.data() + member.offset, member, argument->values[i], true);
            }
        } else {
            StoreValue(reinterpret_cast<const unsigned char*>(&argument->word), argument->plain, argument->value,
                       false);
        }
    }
    arguments_.clear();
}

}  // namespace wc
