// Calls into native libraries for projects: the ten library slots DLL(1) to
// DLL(10), and one call of an exported function whose arguments the
// project writes as expressions with a type code each (plain values, values
// through a cell, or structures laid out like a native record), whose result
// is turned back into text, and whose by-reference arguments and structure
// members are stored back after the call.
//
// On a 64-bit build an argument word and the result word are pointer-sized:
// an address (a cell, a structure buffer, a text held by reference) fits
// whole, and a 32-bit value sits in the word's low half. Inside a structure
// the 8-, 16- and 32-bit fields keep their sizes and offsets; an address
// member takes a pointer's size and alignment. A single-precision argument
// or result goes as a float of the platform's calling convention.
//
// Memory the call reads back is only memory it handed out itself: the cells
// and the structure buffer, by their declared types. A by-value text larger
// than its word goes through a cell instead of overflowing the word.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/action_call_reader.h"
#include "platform/shared_library.h"
#include "platform/text.h"

namespace wc {

// The ten DLL(n) slots; the libraries they hold are unloaded when the slots
// go, and a library loaded into a slot that holds one replaces it.
class DllSlots {
public:
    static constexpr int kCount = 10;
    DllSlots() = default;
    ~DllSlots();
    DllSlots(const DllSlots&) = delete;
    DllSlots& operator=(const DllSlots&) = delete;

    // Slot numbers are 1 to 10. Load: false (the slot empty) with the
    // loader's reason; the library the slot held is unloaded first.
    bool Load(int slot, const Text& path, std::string& error);
    // Empties the slot; false when the slot was already empty.
    bool Unload(int slot);
    LibraryHandle Handle(int slot) const { return handles_[slot - 1]; }

private:
    std::array<LibraryHandle, kCount> handles_{};
};

// The number of a slot piece "DLL(expression)": the expression's value
// taken as a signed 16-bit number; 0 for a piece of any other form.
int DllSlotNumber(ActionCallReader& action, const Text& piece);

// Loads a native library by the project's path: "X.dll" (or "libX.so")
// in the folder the path names under the device root, else by name as
// every late-bound library is found; null with the loader's reason.
LibraryHandle OpenNativeLibrary(const Text& path, std::string& error);

// One call of a native function with up to 20 arguments.
class NativeCall {
public:
    static constexpr int kArgumentLimit = 20;
    // The largest cell or structure buffer one argument may take: declared
    // sizes beyond it are refused instead of sizing memory.
    static constexpr int kLargestBlock = 16 << 20;

    NativeCall(ActionCallReader& action, bool packed);
    ~NativeCall();
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

    // Marshals the items of an argument list (U+0004 between items): up to
    // the first empty item, at most 20. False at an argument larger than
    // kLargestBlock (Refusal() says which); the ones before it are kept.
    bool MarshalArguments(const Text& list);
    int Count() const { return static_cast<int>(arguments_.size()); }
    // Calls the function; the result as the result type code and flag make
    // it, stored into the reference (nothing for codes that store nothing).
    // False, with the reason in Refusal(), when the call cannot be made
    // (libffi missing, or refusing the call's description).
    bool Call(void* function, int resultCode, bool resultByReference, const Text& resultReference);
    const Text& Refusal() const { return refusal_; }
    // Stores every by-reference argument and every structure member back.
    void ReadBack();

    // The layout of a structure item, for tests: each member's offset.
    static std::vector<std::int64_t> StructureOffsets(ActionCallReader& action, const Text& item, bool packed);

private:
    struct Member;
    struct Argument;
    // False when a by-reference text needs a cell beyond kLargestBlock.
    bool MarshalValue(unsigned char* destination, Member& member, const Text& value);
    bool MarshalStructure(Argument& argument, const std::vector<Text>& fields);
    bool MarshalPlain(Argument& argument, const std::vector<Text>& fields);
    void StoreValue(const unsigned char* source, const Member& member, const Text& reference, bool storeHeld);
    // Reads a structure item's members and places them: `end` is where the
    // last one ends, `sum` the members' sizes without gaps.
    // Past kLargestBlock both count as kLargestBlock + 1.
    static void LayOut(ActionCallReader& action, const std::vector<Text>& fields, bool packed,
                       std::vector<Member>& members, std::vector<Text>& values, std::int64_t& end,
                       std::int64_t& sum);

    ActionCallReader& action_;
    bool packed_;
    std::vector<std::unique_ptr<Argument>> arguments_;
    Text refusal_;
};

}  // namespace wc
