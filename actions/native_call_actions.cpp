// The native library actions: 228 loads a library into a slot DLL(n), 229
// unloads a slot, 230 calls a function of a slot's library or of a library
// loaded for the one call, with the arguments marshalled by their type
// codes and stored back after the call (system/native_call.h).
#include <string>

#include "actions/action_families.h"
#include "foundation/numbers.h"
#include "interpreter/action_call_reader.h"
#include "shell/application_of.h"
#include "system/native_call.h"
#include "system/system_state.h"

namespace wc {

namespace {

// A flag piece counts as on only when it equals exactly 1; 0, 2 or any other number reads as off.
constexpr int kSwitchOn = 1;

// The slots belong to the application's system state, reached through the action's form, so a
// library loaded by one action call is still there for later calls.
DllSlots& SlotsOf(ActionCallReader& action) { return SystemStateOf(ApplicationOf(action.Form())).Libraries; }

// Slot numbers run from 1 to DllSlots::kCount inclusive; 0 and negative numbers are rejected here
// before any slot is touched.
bool ValidSlot(int slot) { return slot >= 1 && slot <= DllSlots::kCount; }

// For slot 12 this gives "Invalid DLL ID!\r\nID: 12".
Text InvalidSlot(int slot) { return u"Invalid DLL ID!\r\nID: " + IntToText(slot); }

// The loader reports its reason as a narrow UTF-8 string, which is turned into a Text before it
// goes into an error message.
Text LoaderText(const std::string& reason) { return Text::FromUtf8(reason); }

// 228: slot, library path.
int LoadDllSlotAction(ActionCallReader& action) {
    // Pieces are read in order, so the path is read even when the slot turns out to be invalid.
    const int slot = DllSlotNumber(action, action.NextPiece());
    const Text path = action.NextText();
    if (!ValidSlot(slot)) {
        action.Fail(-6, InvalidSlot(slot), u"1.798");
        return 0;
    }
    std::string reason;
    // Load fills reason when it fails; that text follows the fixed message.
    if (!SlotsOf(action).Load(slot, path, reason)) {
        action.Fail(-801, u"Error Loading DLL!\r\n" + LoaderText(reason), u"1.799");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 229: the whole parameter text is the slot.
int UnloadDllSlotAction(ActionCallReader& action) {
    // Unlike 228, the slot is the whole parameter text rather than the first piece.
    const int slot = DllSlotNumber(action, action.Parameters());
    if (!ValidSlot(slot)) {
        action.Fail(-6, InvalidSlot(slot), u"1.800");
        return 0;
    }
    // Unload returns false when the slot holds no library, as the message says.
    if (!SlotsOf(action).Unload(slot)) {
        action.Fail(-802, u"Error Unlading DLL!\r\nThe slot held no library.", u"1.801");
        return 0;
    }
    action.Succeed();
    return 0;
}

// 230: slot or path, function, result type and reference, arguments.
int CallDllFunctionAction(ActionCallReader& action) {
    const Text slotPiece = action.NextPiece();
    const Text path = action.NextText();
    const Text functionName = action.NextText();
    // Piece 4 is read and thrown away so that the later pieces line up.
    action.NextInt();
    const int resultCode = action.NextInt();
    const bool resultByReference = action.NextInt() == kSwitchOn;
    const Text resultReference = action.NextPiece();
    const Text arguments = action.NextPiece();
    action.NextInt();  // the call variant: every value calls the same way
    const bool packed = action.NextInt() == kSwitchOn;

    LibraryHandle library = nullptr;
    // An empty slot piece means the library at path is opened for this one call and closed again
    // at the end.
    const bool temporary = slotPiece.IsEmpty();
    if (!temporary) {
        const int slot = DllSlotNumber(action, slotPiece);
        if (!ValidSlot(slot)) {
            action.Fail(-6, InvalidSlot(slot), u"1.802");
            return 0;
        }
        // Handle gives null for a slot that holds no library, which fails as "DLL not loaded".
        library = SlotsOf(action).Handle(slot);
        if (!library) {
            action.Fail(-803, u"DLL not loaded!\r\nID: " + IntToText(slot), u"1.803");
            return 0;
        }
    } else {
        std::string reason;
        library = OpenNativeLibrary(path, reason);
        if (!library) {
            action.Fail(-801, u"Error Loading DLL!\r\n" + LoaderText(reason), u"1.804");
            return 0;
        }
    }

    // failed records that Fail has already been called, so Succeed is skipped and a failure to
    // close the library can still be reported after a failed call.
    bool failed = false;
    {
        // The braces end the call's lifetime before a library loaded for this call is closed
        // below.
        NativeCall call(action, packed);
        // Arguments that cannot be handed out, a missing function and a
        // call that cannot be made all fail as the function that is not
        // there: nothing is called, and what went in is stored back.
        const bool marshalled = call.MarshalArguments(arguments);
        // When marshalling fails, one is added so that the count names the argument that could not
        // be handed out rather than the ones already done.
        const int count = marshalled ? call.Count() : call.Count() + 1;
        // The function is looked up only after every argument was marshalled, and the name is
        // converted to UTF-8 for the lookup.
        void* function = marshalled ? FindLibrarySymbol(library, functionName.ToUtf8().c_str()) : nullptr;
        Text reason = call.Refusal();
        if (marshalled && !function) reason = u"The library has no function " + functionName + u".";
        // A call that cannot be made replaces the reason with the call's own refusal text.
        if (function && !call.Call(function, resultCode, resultByReference, resultReference)) reason = call.Refusal();
        if (!reason.IsEmpty()) {
            action.Fail(-804, u"Error loading function from dll!\r\n" + reason,
                        u"1." + IntToText(count == 0 ? 825 : 804 + count));
            failed = true;
        }
        // ReadBack runs whether or not the call failed, so by-reference arguments and structure
        // members are always stored back.
        call.ReadBack();
    }
    // A library loaded for this call is closed even after a failed call; a failed close adds a
    // second failure, -802.
    if (temporary && !CloseSharedLibrary(library)) {
        action.Fail(-802, u"Error Unloading DLL!\r\nThe library could not be released.", u"1.826");
        failed = true;
    }
    if (!failed) action.Succeed();
    return 0;
}

// Each entry pairs an action number with its routine and the texts describing pieces, result and
// errors.
constexpr ActionRoutineEntry kNativeCallActions[] = {
    {228, LoadDllSlotAction,
     {u"Load a library into a DLL slot",
      u"DLL(slot) (as written: 1 to 10, the number between the brackets evaluated) · library path (text)",
      u"loads the library into the slot, unloading the one it held; the slot serves every later page until 229",
      u"-6 \"Invalid DLL ID!\\r\\nID: <slot>\" 1.798; -801 \"Error Loading DLL!\\r\\n<the loader's text>\" 1.799 "
      u"(the slot is left empty)"}},
    {229, UnloadDllSlotAction,
     {u"Unload a DLL slot's library",
      u"DLL(slot): the whole parameter, as written (1 to 10, the number between the brackets evaluated)",
      u"unloads the slot's library and empties the slot",
      u"-6 \"Invalid DLL ID!\\r\\nID: <slot>\" 1.800; -802 \"Error Unlading DLL!\\r\\nThe slot held no library.\" "
      u"1.801"}},
    {230, CallDllFunctionAction,
     {u"Call a function of a native library",
      u"DLL(slot) (as written; empty loads the library of the next piece for this call) · library path (text) · "
      u"function name (text) · piece 4 (number, not used) · result type (number: a type code; by value, codes "
      u"outside 2 to 15 store nothing) · result by reference (flag: the result is the address of the value) · "
      u"reference for the result · arguments (as written: up to 20 items by U+0004, up to the first empty one; each "
      u"of structure (number: 1 a structure), type code (number), by reference (flag), size (number) and value by "
      u"U+0005, the value an expression that, by reference, also names the reference that receives it back; a "
      u"structure gives its members' codes, flags, sizes and values as lists by U+0007; type codes: 2 a one-byte "
      u"flag, 3 and 9 signed 32-bit, 4 and 10 unsigned 32-bit, 5 signed 16-bit, 6 unsigned 16-bit, 7 and 8 an 8-bit "
      u"text, 11 a single-precision number, 12 a UTF-16 text, 13 and 14 a window handle, 15 a device context, other "
      u"codes signed 32-bit) · call variant (number, not used) · packed structures (flag)",
      u"calls the function with the arguments and stores its result, converted by the result type, into the "
      u"reference (nothing for a null address by reference); arguments by reference and structure members are "
      u"stored back into their references, also when the function is missing; a library loaded for the call is "
      u"unloaded after it",
      u"-6 \"Invalid DLL ID!\\r\\nID: <slot>\" 1.802; -803 \"DLL not loaded!\\r\\nID: <slot>\" 1.803; -801 "
      u"\"Error Loading DLL!\\r\\n<the loader's text>\" 1.804; -804 \"Error loading function from dll!\\r\\n<the "
      u"reason>\" 1.805 to 1.824 (by the number of arguments, 1 to 20, or of the argument that cannot be handed "
      u"out), 1.825 (no arguments); -802 \"Error Unloading DLL!\\r\\nThe library could not be released.\" 1.826"}},
};

}  // namespace

// Registers all three native library actions with the action table.
void RegisterNativeCallActions() { RegisterActionFamily(kNativeCallActions); }

}  // namespace wc
